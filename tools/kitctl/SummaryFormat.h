#pragma once
// The two forms of `kitctl show`: text for people, JSON for scripts (schema in docs/kitctl.md).
#include "ConfigSummary.h"

#include <string>

namespace kit::ctl {

std::string FormatSummaryText(const ConfigSummary& summary);

// Version of the JSON schema; raised only when a field changes meaning or goes away.
inline constexpr int kSummarySchemaVersion = 1;

std::string FormatSummaryJson(const ConfigSummary& summary, const std::string& modelId);

} // namespace kit::ctl
