#include "file/KeyLabels.h"

#include "model/KeyConfig.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

// Choices where the form leaves one:
// - Words are matched in any letter case and spaces or tabs may stand anywhere between them; the
//   label is the text after the first '=', without the spaces around it. "key 12 layer 1 =" is an
//   empty label: the cell stays blank (a shop may want a key's insert bare).
// - '#' starts a comment anywhere on the line; "\#" is a '#' in a label, "\\" a backslash and
//   "\n" a line break. Any other backslash is kept as written, reported.
// - A line ends at LF, CR LF or a lone CR; a UTF-8 byte order mark at the start is passed over.
// - A line that is not UTF-8 is skipped whole: a label printed with stand-in characters would
//   go onto the inserts unnoticed.

namespace kit {
namespace {

struct Place {
    bool lock = false;
    int number = 0; // as the user counts: key 1.., lock position 1..
    int layer = kEveryLayer;
    bool layerGiven = false; // "layer 0" is a layer the model lacks, not every layer

    int Record() const { return lock ? kFirstLockRecord + number - 1 : number - 1; }
    std::string Name() const { return (lock ? "lock position " : "key ") + std::to_string(number); }
};

// Calls onLine with each line and its number, without keeping them: a file of a million empty
// lines costs no memory for them.
template <typename OnLine> void ForEachLine(std::string_view text, const OnLine& onLine) {
    int number = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            onLine(text.substr(start, i - start), ++number);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        onLine(text.substr(start), ++number);
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80                    ? 1
                           : lead >= 0xc2 && lead <= 0xdf ? 2
                           : lead >= 0xe0 && lead <= 0xef ? 3
                           : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                          : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xc0) != 0x80) {
                return false;
            }
        }
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
            (lead == 0xf4 && second > 0x8f)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The line up to its first '#' that no backslash escapes.
std::string_view WithoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (IsBlank(c)) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::optional<int> Number(const std::string& word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// "key N", "lock N" or "lock position N", then "layer L" or nothing; the numbers as the user
// counts them. Nothing for any other words; the numbers are checked against the model apart.
std::optional<Place> ParsePlace(std::string_view text) {
    const std::vector<std::string> words = Words(text);
    std::size_t at = 0;
    const auto next = [&]() -> std::string { return at < words.size() ? words[at++] : std::string(); };
    const std::string kind = next();
    if (kind != "key" && kind != "lock") {
        return std::nullopt;
    }
    std::string word = next();
    if (kind == "lock" && word == "position") {
        word = next();
    }
    const auto number = Number(word);
    if (!number) {
        return std::nullopt;
    }
    Place place{kind == "lock", *number, kEveryLayer};
    if (at < words.size()) {
        const std::string layerWord = next();
        const auto layer = Number(next());
        if (layerWord != "layer" || !layer) {
            return std::nullopt;
        }
        place.layer = *layer;
        place.layerGiven = true;
    }
    if (at != words.size()) {
        return std::nullopt;
    }
    return place;
}

// The reason the model cannot take the place; "" when it can.
std::string PlaceProblem(const Place& place, const ModelProfile& profile) {
    const std::string model(profile.modelName);
    const bool onModel =
        place.lock ? place.number >= 1 && place.number <= profile.lockPositions
                   : place.number >= 1 && place.number <= kGridSlotCount && profile.HasGridSlot(place.number - 1);
    if (!onModel) {
        return "the " + model + " has no " + place.Name() +
               (place.lock ? " (it has " + std::to_string(profile.lockPositions) + ")" : "") + ": the line is skipped";
    }
    if (place.layerGiven && (place.layer < 1 || place.layer > profile.layerCount)) {
        return "the " + model + " has layers 1 to " + std::to_string(profile.layerCount) + ", not " +
               std::to_string(place.layer) + ": the line is skipped";
    }
    return {};
}

struct Unescaped {
    std::string text;
    std::optional<std::string> unknown; // the first escape that is not one of ours
};

Unescaped Unescape(std::string_view label) {
    Unescaped out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != '\\' || i + 1 == label.size()) {
            out.text += label[i] == '\t' ? ' ' : label[i];
            continue;
        }
        const char c = label[++i];
        if (c == 'n') {
            out.text += '\n';
        } else if (c == '\\' || c == '#') {
            out.text += c;
        } else {
            if (!out.unknown) {
                out.unknown = std::string{'\\', c};
            }
            out.text += '\\';
            out.text += c == '\t' ? ' ' : c;
        }
    }
    return out;
}

// Cut to at most kMaxLabelBytes, never inside a character.
bool CutToLimit(std::string& label) {
    if (label.size() <= kMaxLabelBytes) {
        return false;
    }
    std::size_t end = kMaxLabelBytes;
    while (end > 0 && (static_cast<unsigned char>(label[end]) & 0xc0) == 0x80) {
        --end;
    }
    label.resize(end);
    return true;
}

std::string PlaceText(const Place& place) {
    return place.Name() + (place.layer == kEveryLayer ? " (every layer)" : " layer " + std::to_string(place.layer));
}

class Reader {
public:
    Reader(const ModelProfile& profile, const ParseIssueSink& onIssue) : profile_(profile), onIssue_(onIssue) {}

    void ReadLine(std::string_view line, int number) {
        line_ = number;
        if (!IsUtf8(line)) {
            Report(1, "not UTF-8 text: the line is skipped (save the file as UTF-8)");
            return;
        }
        const std::string_view content = WithoutComment(line);
        if (Trimmed(content).empty()) {
            return;
        }
        const std::size_t equals = content.find('=');
        const auto place = equals == std::string_view::npos ? std::nullopt : ParsePlace(content.substr(0, equals));
        if (!place) {
            Report(1, "not a label: write it as 'key 12 layer 1 = Coffee'; the line is skipped");
            return;
        }
        if (const std::string problem = PlaceProblem(*place, profile_); !problem.empty()) {
            Report(1, problem);
            return;
        }
        const int labelColumn = static_cast<int>(equals) + 2;
        Unescaped label = Unescape(Trimmed(content.substr(equals + 1)));
        if (label.unknown) {
            Report(labelColumn, "unknown escape '" + *label.unknown +
                                    "' kept as written (\\n breaks the line, \\\\ is a backslash, \\# a '#')");
        }
        if (CutToLimit(label.text)) {
            Report(labelColumn, "label longer than " + std::to_string(kMaxLabelBytes) + " bytes: cut");
        }
        // A cut, or a kept backslash before a tab, can leave a space at the end, which the line
        // written for the label would lose.
        label.text = std::string(Trimmed(label.text));
        const auto key = std::make_pair(place->Record(), place->layer);
        if (const auto seen = lineOf_.find(key); seen != lineOf_.end()) {
            Report(1, PlaceText(*place) + " is labelled on line " + std::to_string(seen->second) +
                          " too: this line is used");
        }
        lineOf_[key] = number;
        labels_.Set(place->Record(), place->layer, std::move(label.text));
    }

    KeyLabels Take() { return std::move(labels_); }

private:
    void Report(int column, std::string reason) const {
        if (onIssue_) {
            onIssue_(ParseIssue{line_, column, std::move(reason)});
        }
    }

    const ModelProfile& profile_;
    const ParseIssueSink& onIssue_;
    KeyLabels labels_;
    std::map<std::pair<int, int>, int> lineOf_;
    int line_ = 0;
};

} // namespace

void KeyLabels::Set(int record, int layer, std::string text) {
    labels_[{record, layer}] = std::move(text);
}

const std::string* KeyLabels::Find(int record, int layer) const {
    for (const int place : {layer, kEveryLayer}) {
        if (const auto found = labels_.find({record, place}); found != labels_.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

KeyLabels ReadKeyLabels(std::string_view text, const ModelProfile& profile, const ParseIssueSink& onIssue) {
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    Reader reader(profile, onIssue);
    ForEachLine(text, [&](std::string_view line, int number) { reader.ReadLine(line, number); });
    return reader.Take();
}

std::string KeyPlaceName(int record) {
    return record >= kFirstLockRecord ? "lock position " + std::to_string(record - kFirstLockRecord + 1)
                                      : "key " + std::to_string(record + 1);
}

std::string KeyLabelLine(int record, int layer, std::string_view label) {
    std::string line = KeyPlaceName(record);
    if (layer != kEveryLayer) {
        line += " layer " + std::to_string(layer);
    }
    line += " = ";
    for (const char c : label) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\\' || c == '#') {
            line += '\\';
            line += c;
        } else {
            line += c;
        }
    }
    return line;
}

std::string LabelsFileBeside(const std::string& configPath) {
    return std::filesystem::path(configPath).replace_extension(".labels").string();
}

} // namespace kit
