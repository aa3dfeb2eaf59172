#pragma once
// A small streaming JSON writer: objects, arrays, strings, integers and booleans, indented by
// two spaces. The caller keeps the structure balanced; keys are written only inside objects.
#include <string>
#include <string_view>
#include <vector>

namespace kit::ctl {

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();

    // The key of the next value inside an object.
    void Key(std::string_view key);

    void String(std::string_view value);
    void Integer(long long value);
    void Boolean(bool value);
    void Null();

    // The document so far, ending in a newline once the outermost value is closed.
    const std::string& text() const { return text_; }

    // value as a JSON string literal, quotes included. Control characters are escaped; other
    // bytes pass through unchanged, so UTF-8 stays UTF-8.
    static std::string Quote(std::string_view value);

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    std::string text_;
    std::vector<bool> hasItems_; // one per open container
    bool afterKey_ = false;
};

} // namespace kit::ctl
