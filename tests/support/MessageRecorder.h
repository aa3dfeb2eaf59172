#pragma once
// A window that records the messages the device library posts to it.
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kit::test {

class MessageRecorder : public QObject {
public:
    std::vector<std::pair<int, std::intptr_t>> messages;
    // Called for each message once it is recorded, as a window's handler would be.
    std::function<void(int message, std::intptr_t wParam)> onMessage;

    // Handles events until done() holds or limit has passed (QTest::qWaitFor); returns done().
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The wParam of the first UM_TRANSFER_RESULT, if one came.
    std::optional<int> Result() const;
    int Count(int message) const;
    // Waits for a transfer result; nothing when none came within limit.
    std::optional<int> WaitForResult(std::chrono::milliseconds limit = std::chrono::seconds(20));

protected:
    bool event(QEvent* event) override;
};

} // namespace kit::test
