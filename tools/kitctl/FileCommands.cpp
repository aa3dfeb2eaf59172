/*
 * Converts between configuration files and device images, and lists or checks what a file holds,
 * without opening a keyboard. Each Add function registers one subcommand with a handler that runs
 * later, once the command line has been parsed. The handlers load their input over the model's
 * start-up configuration, print a result or write it to OUT, and return the exit code. A file that
 * cannot be read ends the command through ToolError instead of a returned code.
 */
#include "FileCommands.h"

#include "ConfigSummary.h"
#include "ExitCodes.h"
#include "FileInput.h"
#include "ImageInput.h"
#include "OutputFile.h"
#include "SummaryFormat.h"

#include "file/ConfigText.h"
#include "file/ConfigTextRecords.h"
#include "file/DeviceImage.h"
#include "file/FileNameText.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit::ctl {

namespace {

struct InOut {
    std::string input;
    std::string output;
};

// Exactly the bytes the program's Save writes; the "* @file" line carries the output's name.
void WriteConfigFile(const std::string& path, const KeyConfig& config, const ModelProfile& profile) {
    // Only the last path component goes into the text: out/my.dat is recorded as my.dat, and
    // standard output as a plain "-".
    const std::string fileName = std::filesystem::path(path).filename().string();
    WriteOutputFile(path, ConfigFileBytes(FormatConfigText(config, profile, fileName)));
}

// CLI11 stores the parsed values through these references after this function has returned, so
// paths must outlive the registration. Callers pass the object their handler holds by shared_ptr;
// a local InOut would dangle.
void AddInOut(CLI::App& command, InOut& paths, const std::string& inputHelp, const std::string& outputHelp) {
    command.add_option("IN", paths.input, inputHelp)->required();
    command.add_option("OUT", paths.output, outputHelp + ", or - for standard output")->required();
}

void AddConvert(CommandRegistry& registry) {
    auto paths = std::make_shared<InOut>();
    CLI::App& command = registry.Add(
        "convert", "Read a configuration file as the program opens it and save it again as the program saves it",
        [paths](const ToolContext& context) {
            // No issue sink is passed, so whatever the reader skips or cuts is lost from the
            // output without a message; check is the command that lists it.
            const auto loaded = LoadConfigFile(paths->input, context.profile);
            // The input is completely in memory by now, so IN and OUT may name the same file.
            WriteConfigFile(paths->output, loaded->config, context.profile);
            return kExitOk;
        });
    AddInOut(command, *paths, "configuration file to read (.dat)", "configuration file to write (.dat)");
}

void AddPack(CommandRegistry& registry) {
    auto paths = std::make_shared<InOut>();
    CLI::App& command = registry.Add(
        "pack", "Build the image written to the keyboard (packets x 64 bytes) from a configuration file",
        [paths](const ToolContext& context) {
            const auto loaded = LoadConfigFile(paths->input, context.profile);
            const DeviceImage image = PackDeviceImage(loaded->config, context.profile);
            // The size is passed explicitly because an image can contain 0x00 bytes, at which a
            // view built from the pointer alone would end.
            WriteOutputFile(paths->output, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
            return kExitOk;
        });
    AddInOut(command, *paths, "configuration file to read (.dat)", "device image to write (.bin)");
}

void AddUnpack(CommandRegistry& registry) {
    auto paths = std::make_shared<InOut>();
    CLI::App& command = registry.Add(
        "unpack",
        "Apply a device image (as read from the keyboard, or as made by pack) to the start-up configuration "
        "and save it as a configuration file",
        [paths](const ToolContext& context) {
            // Either image form is accepted here, but UnpackDeviceImage needs the read form, which
            // is what this returns.
            const DeviceImage image = LoadReadImage(paths->input, context.profile);
            const auto loaded = StartUpConfig(context.profile);
            // Unpacking works in place on the start-up configuration, so anything it does not set
            // keeps its start-up value.
            UnpackDeviceImage(image, context.profile, loaded->config);
            WriteConfigFile(paths->output, loaded->config, context.profile);
            return kExitOk;
        });
    AddInOut(command, *paths, "device image to read (exactly packets x 64 bytes)",
             "configuration file to write (.dat)");
}

struct ShowOptions {
    std::string input;
    bool json = false;
};

void AddShow(CommandRegistry& registry) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App& command = registry.Add(
        "show", "List every programmed key per layer, the card tracks and the key properties",
        [options](const ToolContext& context) {
            const auto loaded = LoadConfigFile(options->input, context.profile);
            const ConfigSummary summary =
                SummariseConfig(loaded->config, context.profile, KeyValueCatalogue::ForStringSet(StringSet::English));
            std::cout << (options->json ? FormatSummaryJson(summary, context.modelName) : FormatSummaryText(summary));
            return kExitOk;
        });
    command.add_option("IN", options->input, "configuration file to read (.dat)")->required();
    command.add_flag("--json", options->json, "print JSON for scripts (schema in docs/kitctl.md)");
}

// Whether the text holds one record with a number in it. Without any (empty, an error page, a
// UTF-16 text, whose second byte is 0x00 and ends what is read), it is not a configuration, and
// written it would turn every key off.
bool HoldsARecord(std::string_view text) {
    ConfigRecordSplitter splitter(text);
    while (const std::optional<ConfigRecord> record = splitter.Next()) {
        if (record->kind == RecordKind::Bracketed) {
            const RecordNumbers numbers = ReadRecordNumbers(record->body);
            // Brackets without a number and heading records do not count, so a text made only of
            // those is still refused. The first real record settles the answer and the rest is not
            // scanned.
            if (numbers.count > 0 && !numbers.heading) {
                return true;
            }
        }
    }
    return false;
}

// Each problem is printed as the reader finds it, so a file full of them needs no memory for
// the list. The name and the reason (which can quote the file's text) are escaped so that every
// problem stays one line. A file that is not a configuration at all is said once, last.
int CheckFile(const std::string& path, const ModelProfile& profile) {
    const std::string shownPath = MessageFileName(path);
    bool found = false;
    // The returned configuration is dropped; only the issues matter. The sink runs during this
    // call, so it can safely refer to the locals here.
    LoadConfigFile(path, profile, [&](const ParseIssue& issue) {
        found = true;
        std::cout << shownPath << ':' << issue.line << ':' << issue.column << ": " << MessageFileName(issue.reason)
                  << '\n';
    });
    // LoadConfigFile does not hand back the text, so the file is read a second time and cut at its
    // first 0x00, just as the reader cuts it.
    if (!HoldsARecord(TextUpToNull(ReadFileBytes(path)))) {
        // This is decided before found is looked at: a text without records may raise no issue,
        // and would otherwise be reported as having no problems.
        std::cout << shownPath << ": not a configuration file: it holds no record\n";
        return kExitFailed;
    }
    if (!found) {
        std::cout << shownPath << ": no problems found\n";
        return kExitOk;
    }
    return kExitFailed;
}

void AddCheck(CommandRegistry& registry) {
    auto input = std::make_shared<std::string>();
    CLI::App& command =
        registry.Add("check",
                     "List every record the reader skips, cuts or cannot fully use, as IN:line:column: reason; "
                     "exit 1 when there is any",
                     [input](const ToolContext& context) { return CheckFile(*input, context.profile); });
    command.add_option("IN", *input, "configuration file to read (.dat)")->required();
}

} // namespace

// Each command owns its options and depends on no other; a new file command needs its own Add
// function and a call here.
void RegisterFileCommands(CommandRegistry& registry) {
    AddConvert(registry);
    AddPack(registry);
    AddUnpack(registry);
    AddShow(registry);
    AddCheck(registry);
}

} // namespace kit::ctl
