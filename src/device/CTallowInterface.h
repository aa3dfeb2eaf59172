#pragma once
// The device library as the windows use it. Every call returns at once; outcomes arrive as
// messages posted to the window given (see DeviceMessages.h).
#include <QObject>
#include <memory>

class CTallowInterface {
public:
    CTallowInterface();
    ~CTallowInterface(); // stops the worker: nothing is posted after it returns

    // Starts watching for the keyboard; posts UM_USB_ONLINE / UM_USB_OFFLINE to window.
    bool Open(QObject* window);
    // Fills buffer (packetCount x 64 bytes, read layout) and posts result 1 or 2.
    bool Read(QObject* window, unsigned char* buffer, int packetCount);
    // Sends the write image in buffer and posts result 3 or 4.
    bool Write(QObject* window, unsigned char* buffer, int packetCount);
};
