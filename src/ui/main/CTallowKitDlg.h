#pragma once
// The main dialog: the keyboard as a grid of key buttons and key-lock positions, the layer box
// and its dial, the link state, the content box under the keyboard, the menu and the toolbar.
// Every menu and toolbar command goes through Commands(); later commands add handlers there.
#include "ui/device/CTallowInterface.h"
#include "ui/platform/DialogWindow.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;

namespace kit {

class CButtonCtrl;
class CPictureCtrl;
class CTallowKitApp;
class KeyGrid;
class LinkStatus;
class MainToolBar;

class CTallowKitDlg : public DialogWindow {
    Q_OBJECT
public:
    // Builds and initialises the window; `device` replaces the model's device interface.
    explicit CTallowKitDlg(CTallowKitApp& app, std::unique_ptr<CTallowInterface> device = nullptr);
    ~CTallowKitDlg() override;

    CTallowKitApp& App() const { return app_; }

    // Sets key k's caption from the configuration: "L1".."L6" or the shown layer's names.
    void refreshKey(int keyIndex);
    // Layer box, dial and selection back to layer 1 and key 0, every key refreshed.
    void ResetLayerSelection();
    // Fills the content box with every layer of key k, fitted to the box.
    void ShowKeyContent(int keyIndex);
    // The key under the pointer, whose content the box shows; -1 when there is none.
    int HoveredKey() const { return hoveredKey_; }
    // The content box's text with "\r\n" line breaks, as it was set.
    const QString& ContentText() const { return contentText_; }

    bool DeviceConnected() const { return deviceConnected_; }
    // A keyboard is attached but this user may not open it (until it goes or access is granted).
    bool DeviceClosedToUser() const { return deviceClosed_; }
    // The box that says why the attached keyboard cannot be used, and what to do.
    void ShowNoAccess();
    bool RestartPending() const { return restartPending_; }
    // A language switch: when the window closes the program starts again, and the new instance
    // gets the hand-over file (the configuration set aside, see ConfigHandOver).
    void RestartOnClose(QString handOver) {
        restartPending_ = true;
        handOver_ = std::move(handOver);
    }
    CTallowInterface& DeviceInterface() { return *deviceInterface_; }

    CButtonCtrl* KeyButton(int keyIndex) const;
    QComboBox* LayerBox() const { return layerBox_; }
    CPictureCtrl* LayerDial() const { return layerDial_; }
    CPictureCtrl* LinkPicture() const { return linkPicture_; }
    QLabel* StatusText() const { return statusText_; }
    QPlainTextEdit* ContentBox() const { return contentBox_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    MainToolBar* ToolBar() const { return toolBar_; }

    // What a click on a key runs for the current key (the key set board); the key is
    // refreshed afterwards whatever it did. Until one is set, a click only selects the key.
    void SetKeyEditor(std::function<void(CTallowKitDlg&)> editor) { keyEditor_ = std::move(editor); }

    void OnKeyClicked(int controlId);
    void OnLayerChanged(int index);
    void OnKeyHover(int controlId);
    void OnKeyLeave(int controlId);
    void OnUsbOnline();
    void OnUsbOffline();
    void OnUsbNoAccess();
    void OnQuit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    bool BuildSurface(QWidget* surface);
    int ToolBarOverlap(const DialogTemplate& dialogTemplate) const;
    void PlaceLayerDial(QWidget* surface, int yOffset);
    void PlaceKeyGrid(QWidget* surface, int yOffset);
    void FindTemplateControls();
    void NameControls();
    void NameLayerDial(int layer);
    void SizeSurface(const DialogTemplate& dialogTemplate, QWidget* surface, int yOffset);
    void ShowFirstPictures();
    void FillLayerBox();
    void InstallHandlers();

    CTallowKitApp& app_;
    bool deviceConnected_ = false;
    bool deviceClosed_ = false;
    bool restartPending_ = false;
    QString handOver_; // the file for the instance a restart starts
    std::unique_ptr<CTallowInterface> deviceInterface_;
    MainToolBar* toolBar_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QComboBox* layerBox_ = nullptr;
    std::unique_ptr<KeyGrid> keyGrid_;
    std::unique_ptr<LinkStatus> linkStatus_;
    QLabel* statusText_ = nullptr;
    CPictureCtrl* decorationPicture_ = nullptr;
    CPictureCtrl* linkPicture_ = nullptr;
    CPictureCtrl* layerDial_ = nullptr;
    QPlainTextEdit* contentBox_ = nullptr;
    QString contentText_;
    int hoveredKey_ = -1;
    std::function<void(CTallowKitDlg&)> keyEditor_;
};

} // namespace kit
