// show: the text for people and the JSON for scripts, on one small configuration.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kit::test {
namespace {

// Everything that show prints after its model line, which the test puts in front because it
// differs between models. The comparison is exact, so indentation and the last newline count. Key
// 1 goes from Layer 1 straight to Layer 3, with no line for Layer 2, while an empty prefix or
// suffix is still printed, as (none).
const char* const kSampleKeysAndCards = R"text(Keys:
  key 1
    Layer 1: LShift + A + ! + "
    Layer 3: Caps + A + \
  key 2: L3 (Layer 3)
  lock position 2
    Layer 2: Delay0.5s
Card tracks:
  track 1: enabled, Enter after the data
    prefix: LShift + ?
    suffix: ;
  track 2: disabled, no Enter
    prefix: (none)
    suffix: Enter
  track 3: enabled, no Enter
    prefix: F1
    suffix: (none)
Key properties:
  key repeat: on
  keystroke sound: on
  sound for: programmed keys only
)text";

// The sample as the Quill's JSON, also compared byte for byte, so member order and indentation
// count. In a sequence, values and names run in parallel: 55, 43, 15, 53 stand beside LShift, A, !
// and the double quote. Records count from 0 where key numbers count from 1, so key 1 is record 0;
// lock position 2 is record 79. An empty prefix is two empty lists and an empty text, not (none).
// The raw string needs its json delimiter, because the text "L3 (Layer 3)" contains the characters
// that would end a plain one.
const char* const kSampleJson = R"json({
  "schema": 1,
  "model": "quill",
  "layerCount": 4,
  "keys": [
    {
      "record": 0,
      "kind": "key",
      "number": 1,
      "label": "key 1",
      "layerKey": null,
      "layers": [
        {
          "layer": 1,
          "name": "Layer 1",
          "sequence": {
            "values": [
              55,
              43,
              15,
              53
            ],
            "names": [
              "LShift",
              "A",
              "!",
              "\""
            ],
            "text": "LShift + A + ! + \""
          }
        },
        {
          "layer": 3,
          "name": "Layer 3",
          "sequence": {
            "values": [
              42,
              43,
              41
            ],
            "names": [
              "Caps",
              "A",
              "\\"
            ],
            "text": "Caps + A + \\"
          }
        }
      ]
    },
    {
      "record": 1,
      "kind": "key",
      "number": 2,
      "label": "key 2",
      "layerKey": {
        "layer": 3,
        "text": "L3 (Layer 3)"
      },
      "layers": []
    },
    {
      "record": 79,
      "kind": "lockPosition",
      "number": 2,
      "label": "lock position 2",
      "layerKey": null,
      "layers": [
        {
          "layer": 2,
          "name": "Layer 2",
          "sequence": {
            "values": [
              114
            ],
            "names": [
              "Delay0.5s"
            ],
            "text": "Delay0.5s"
          }
        }
      ]
    }
  ],
  "cardTracks": [
    {
      "track": 1,
      "enabled": true,
      "enter": true,
      "prefix": {
        "values": [
          55,
          65
        ],
        "names": [
          "LShift",
          "?"
        ],
        "text": "LShift + ?"
      },
      "suffix": {
        "values": [
          52
        ],
        "names": [
          ";"
        ],
        "text": ";"
      }
    },
    {
      "track": 2,
      "enabled": false,
      "enter": false,
      "prefix": {
        "values": [],
        "names": [],
        "text": ""
      },
      "suffix": {
        "values": [
          54
        ],
        "names": [
          "Enter"
        ],
        "text": "Enter"
      }
    },
    {
      "track": 3,
      "enabled": true,
      "enter": false,
      "prefix": {
        "values": [
          2
        ],
        "names": [
          "F1"
        ],
        "text": "F1"
      },
      "suffix": {
        "values": [],
        "names": [],
        "text": ""
      }
    }
  ],
  "keyProperties": {
    "repeat": true,
    "sound": true,
    "soundFor": "programmedKeys"
  }
}
)json";

// Configuration and file bytes are built from the same model's profile, so callers pass the model
// that they also name with --model. The file lies in the caller's folder, which must outlive the
// run that reads it.
std::string SampleFile(const TempFolder& folder, Model model) {
    std::string in = folder.File("sample.dat");
    WriteBytes(in, SavedFileBytes(SampleConfig(ProfileFor(model)), ProfileFor(model), "sample.dat"));
    return in;
}

TEST(KitctlShow, NamesKeysLayersCardsAndPropertiesAsTheProgramDoes) {
    // The two spellings, together with QUILL in the JSON test, also check that the model name is
    // accepted in lower, mixed and upper case. Both models must print the same body; just the
    // first line changes.
    const struct {
        const char* model;
        Model id;
        const char* firstLine;
    } cases[] = {{"tallow", Model::Tallow, "Model: Tallow (6 layers)\n"},
                 {"Quill", Model::Quill, "Model: Quill (4 layers)\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const TempFolder folder;
        const ProgramResult result = RunKitctl({"--model", c.model, "show", SampleFile(folder, c.id)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string(c.firstLine) + kSampleKeysAndCards);
        EXPECT_EQ(result.err, "");
    }
}

TEST(KitctlShow, JsonCarriesTheSameWithStoredValuesAndEscapedNames) {
    const TempFolder folder;
    // A label or value that changes in the sample has to change in both expected texts, since this
    // run shows the same configuration as the text test.
    const ProgramResult result = RunKitctl({"--model", "QUILL", "show", "--json", SampleFile(folder, Model::Quill)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kSampleJson);
}

// A file of zero bytes is valid input, not an error: show exits with 0, puts "none programmed" on
// the Keys line and still prints card tracks and key properties with their defaults.
TEST(KitctlShow, EmptyConfigurationListsNoKeysAndTheDefaultTracks) {
    const TempFolder folder;
    const std::string in = folder.File("empty.dat");
    WriteBytes(in, "");
    const ProgramResult result = RunKitctl({"--model", "brindle", "show", in});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Keys: none programmed\n"), std::string::npos) << result.out;
    // Track 3 tells the defaults from the sample: there it has no Enter, the prefix F1 and no
    // suffix.
    EXPECT_NE(result.out.find("  track 3: enabled, Enter after the data\n    prefix: LShift + ?\n    suffix: ;\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  key repeat: off\n  keystroke sound: off\n  sound for: all keys\n"), std::string::npos);
}

// The null byte is appended as a char of its own, because a string literal converted to
// std::string would end at its first null and the records behind it would not reach the file.
TEST(KitctlShow, ReadsTheFileOnlyUpToItsFirstNullByteAndOnlyTheModelsKeys) {
    const TempFolder folder;
    const std::string in = folder.File("in.dat");
    // After the first 0x00 nothing counts, as in the program's Open; slot 5 has no key on
    // the Brindle, so its record is not shown.
    WriteBytes(in, std::string("<1 1 43 >\r\n<6 1 44 >\r\n<255 >\r\n") + '\0' + "<2 1 44 >\r\n<255 >\r\n");
    const ProgramResult result = RunKitctl({"--model", "brindle", "show", in});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The expected piece runs from the Keys heading to the Card tracks heading, so a further key
    // listed from slot 5 or from behind the null byte would break the match. Value 43 alone reads
    // as a; in the sample, after LShift or Caps, it reads as A.
    EXPECT_NE(result.out.find("Keys:\n  key 1\n    Layer 1: a\nCard tracks:\n"), std::string::npos) << result.out;
}

} // namespace
} // namespace kit::test
