#include "ui/main/CTallowKitDlg.h"

#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/ConfigHandOver.h"
#include "ui/app/SelfRestart.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/controls/TemplateControls.h"
#include "ui/device/DeviceMessages.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/KeyTexts.h"
#include "ui/main/LanguageCommands.h"
#include "ui/main/LinkStatus.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainToolBar.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace kit {
namespace {

constexpr int kToolbarGap = 4; // pixels between the toolbar and the keyboard's frame

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The content box shows one line per layer, and all of them whole: its document margin gives
// way first (down to a small one), then the box grows downwards by what is still missing.
void FitContentLines(QPlainTextEdit& box, int lines) {
    constexpr int kUsualMargin = 4; // Qt's own document margin
    constexpr int kLeastMargin = 2;
    // Each line takes its line spacing rounded up to whole pixels.
    const int lineBlock = lines * qCeil(QFontMetricsF(box.font()).lineSpacing());
    const int room = box.height() - 2 * box.frameWidth();
    const int margin = std::clamp((room - lineBlock) / 2, kLeastMargin, kUsualMargin);
    box.document()->setDocumentMargin(margin);
    box.resize(box.width(), std::max(box.height(), lineBlock + 2 * margin + 2 * box.frameWidth()));
}

} // namespace

CTallowKitDlg::CTallowKitDlg(CTallowKitApp& app, std::unique_ptr<CTallowInterface> device)
    : app_(app), deviceInterface_(device ? std::move(device) : std::make_unique<CTallowInterface>(app.profile.model)) {
    SetMainWindow(this);
    OnInitDialog();
}

CTallowKitDlg::~CTallowKitDlg() {
    deviceInterface_.reset(); // nothing is posted to this window after this
    if (MainWindow() == this) {
        SetMainWindow(nullptr);
    }
}

void CTallowKitDlg::OnInitDialog() {
    setWindowTitle(FromView(app_.profile.dialogCaption));
    setWindowIcon(Pictures::ProgramIcon());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    menuBar_ =
        MenuResource::LoadMenuBar(res::menus::kMain, this, [this](int command) { Commands().Dispatch(command); });
    layout->setMenuBar(menuBar_);
    auto* surface = new QWidget(this);
    layout->addWidget(surface);
    const bool minimizeButton = BuildSurface(surface);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | (minimizeButton ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0)));

    FillLayerBox();
    InstallHandlers();
    InstallMainCommands(*this);

    deviceConnected_ = false;
    deviceInterface_->Open(this);
}

// Builds the window's face in the order the controls stack: the toolbar, the template's
// controls, the dial, the keys and key-lock positions; then sizes it and sets the first pictures.
// Returns whether the window has a minimise button.
bool CTallowKitDlg::BuildSurface(QWidget* surface) {
    const auto dialogTemplate = DialogTemplate::Load(res::main_dialog::kTemplate).value_or(DialogTemplate{});
    toolBar_ = new MainToolBar(surface, [this](int command) { Commands().Dispatch(command); });
    const int yOffset = ToolBarOverlap(dialogTemplate);
    CreateControls(TemplateControls(), dialogTemplate, surface, yOffset);
    PlaceLayerDial(surface, yOffset);
    PlaceKeyGrid(surface, yOffset);
    FindTemplateControls();
    NameControls();
    if (contentBox_ != nullptr) {
        FitContentLines(*contentBox_, app_.profile.layerCount);
    }
    SizeSurface(dialogTemplate, surface, yOffset);
    ShowFirstPictures();
    return dialogTemplate.HasFlag(QStringLiteral("minimize"));
}

// The template leaves room at the top for the toolbar; this is how far everything moves down
// when the toolbar is taller.
int CTallowKitDlg::ToolBarOverlap(const DialogTemplate& dialogTemplate) const {
    int topUnits = app_.profile.DialPosition(UiResources::InterfaceSet()).y;
    for (const auto& control : dialogTemplate.controls) {
        topUnits = std::min(topUnits, control.units.y());
    }
    return std::max(0, toolBar_->sizeHint().height() + kToolbarGap - Units().Y(topUnits));
}

void CTallowKitDlg::PlaceLayerDial(QWidget* surface, int yOffset) {
    const DialogPoint dial = app_.profile.DialPosition(UiResources::InterfaceSet());
    layerDial_ = new CPictureCtrl(surface);
    layerDial_->setGeometry(
        QRect(Units().Point(dial.x, dial.y) + QPoint(0, yOffset), Units().Size(kDialWidthUnits, kDialHeightUnits)));
    RegisterControl(res::main_dialog::kLayerDial, layerDial_);
}

void CTallowKitDlg::PlaceKeyGrid(QWidget* surface, int yOffset) {
    keyGrid_ = std::make_unique<KeyGrid>(app_.profile, UiResources::InterfaceSet(), Units(), surface, yOffset,
                                         [this](int controlId) { OnKeyClicked(controlId); });
    for (int k = 0; k < kKeyRecordCount; ++k) {
        RegisterControl(res::main_dialog::kFirstKeyButton + k, keyGrid_->Button(k));
    }
}

void CTallowKitDlg::FindTemplateControls() {
    layerBox_ = ControlAs<QComboBox>(res::main_dialog::kLayerBox);
    contentBox_ = ControlAs<QPlainTextEdit>(res::main_dialog::kContentBox);
    statusText_ = ControlAs<QLabel>(res::main_dialog::kStatusText);
    linkPicture_ = ControlAs<CPictureCtrl>(res::main_dialog::kLinkPicture);
    decorationPicture_ = ControlAs<CPictureCtrl>(res::main_dialog::kDecorationPicture);
}

// What a screen reader says for the controls that show no name of their own; the keys name
// themselves (KeyGrid, refreshKey), and the layer box takes its group's title.
void CTallowKitDlg::NameControls() {
    menuBar_->setAccessibleName(UiResources::String(res::strings::kMenuBarName));
    toolBar_->setAccessibleName(UiResources::String(res::strings::kToolBarName));
    const auto* layerGroup = ControlAs<QGroupBox>(res::main_dialog::kLayerGroup);
    if (layerBox_ != nullptr && layerGroup != nullptr) {
        layerBox_->setAccessibleName(QString(layerGroup->title()).remove(u'&'));
    }
    if (contentBox_ != nullptr) {
        contentBox_->setAccessibleName(UiResources::String(res::strings::kContentBoxName));
        // Not a Tab stop: it shows the key that has the focus or the pointer, and is empty once
        // the focus has left the keys. A click still selects its text to copy.
        contentBox_->setFocusPolicy(Qt::ClickFocus);
        contentBox_->setTabChangesFocus(true); // read-only: Tab moves on to the keys
    }
}

// The template's client size plus the toolbar's overlap; the toolbar spans the top, above the rest.
void CTallowKitDlg::SizeSurface(const DialogTemplate& dialogTemplate, QWidget* surface, int yOffset) {
    const QSize client = Units().Size(dialogTemplate.units.width(), dialogTemplate.units.height());
    surface->setFixedSize(client.width(), client.height() + yOffset);
    toolBar_->setGeometry(0, 0, client.width(), toolBar_->sizeHint().height());
    toolBar_->raise();
}

// The link state starts offline; the decoration and the dial show their first pictures.
void CTallowKitDlg::ShowFirstPictures() {
    linkStatus_ = std::make_unique<LinkStatus>(linkPicture_, statusText_);
    if (decorationPicture_ != nullptr) {
        decorationPicture_->SetPicture(res::pictures::kDecoration);
    }
    layerDial_->SetPicture(res::pictures::kFirstDial);
    NameLayerDial(0);
}

void CTallowKitDlg::NameLayerDial(int layer) {
    layerDial_->setAccessibleName(UiResources::String(res::strings::kLayerDialName)
                                      .arg(UiResources::String(res::strings::kFirstLayerName + layer)));
}

void CTallowKitDlg::FillLayerBox() {
    if (layerBox_ == nullptr) {
        return;
    }
    for (int layer = 0; layer < app_.profile.layerCount; ++layer) {
        layerBox_->addItem(UiResources::String(res::strings::kFirstLayerName + layer));
    }
    layerBox_->setCurrentIndex(0);
    connect(layerBox_, &QComboBox::currentIndexChanged, this, [this](int index) { OnLayerChanged(index); });
}

void CTallowKitDlg::InstallHandlers() {
    OnMessage(UM_KEY_HOVER, [this](std::intptr_t id, std::intptr_t) { OnKeyHover(static_cast<int>(id)); });
    OnMessage(UM_KEY_LEAVE, [this](std::intptr_t id, std::intptr_t) { OnKeyLeave(static_cast<int>(id)); });
    OnMessage(UM_USB_ONLINE, [this](std::intptr_t, std::intptr_t) { OnUsbOnline(); });
    OnMessage(UM_USB_OFFLINE, [this](std::intptr_t, std::intptr_t) { OnUsbOffline(); });
    OnMessage(UM_USB_NO_ACCESS, [this](std::intptr_t, std::intptr_t) { OnUsbNoAccess(); });
    Commands().Set(res::commands::kQuit, [this] { OnQuit(); });
}

CButtonCtrl* CTallowKitDlg::KeyButton(int keyIndex) const {
    return keyGrid_ ? keyGrid_->Button(keyIndex) : nullptr;
}

void CTallowKitDlg::refreshKey(int keyIndex) {
    CButtonCtrl* button = KeyButton(keyIndex);
    if (button == nullptr) {
        return;
    }
    const KeyRecord& key = app_.Config().keys[static_cast<std::size_t>(keyIndex)];
    const QString caption = KeyCaption(key, app_.selection.currentLayer, app_.Catalogue());
    button->SetCaption(caption);
    button->setAccessibleName(KeyAccessibleName(keyIndex, caption));
}

void CTallowKitDlg::ResetLayerSelection() {
    app_.selection.currentKey = 0;
    if (layerBox_ != nullptr && layerBox_->currentIndex() != 0) {
        layerBox_->setCurrentIndex(0); // runs OnLayerChanged
        return;
    }
    OnLayerChanged(0);
}

void CTallowKitDlg::OnKeyClicked(int controlId) {
    app_.selection.currentKey = controlId - res::main_dialog::kFirstKeyButton;
    if (keyEditor_) {
        keyEditor_(*this);
    }
    refreshKey(app_.selection.currentKey);
}

void CTallowKitDlg::OnLayerChanged(int index) {
    if (index < 0) {
        return;
    }
    app_.selection.currentLayer = index;
    layerDial_->SetPicture(static_cast<unsigned>(res::pictures::kFirstDial + index));
    NameLayerDial(index);
    for (int k = 0; k < app_.profile.recordCount; ++k) {
        if (app_.Config().keys[static_cast<std::size_t>(k)].layerKey == 0) {
            refreshKey(k);
        }
    }
}

void CTallowKitDlg::ShowKeyContent(int keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyRecordCount || contentBox_ == nullptr) {
        return;
    }
    const KeyRecord& key = app_.Config().keys[static_cast<std::size_t>(keyIndex)];
    QString text = KeyContentText(key, app_.profile.layerCount, app_.Catalogue());
    if (key.layerKey == 0) {
        text = FitContentText(text, contentBox_->fontMetrics(), contentBox_->width());
    }
    contentText_ = text;
    contentBox_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CTallowKitDlg::OnKeyHover(int controlId) {
    hoveredKey_ = controlId - res::main_dialog::kFirstKeyButton;
    ShowKeyContent(hoveredKey_);
}

void CTallowKitDlg::OnKeyLeave(int) {
    hoveredKey_ = -1;
    contentText_.clear();
    if (contentBox_ != nullptr) {
        contentBox_->clear();
    }
}

void CTallowKitDlg::OnUsbOnline() {
    deviceConnected_ = true;
    deviceClosed_ = false;
    linkStatus_->SetOnline(true);
}

void CTallowKitDlg::OnUsbOffline() {
    deviceConnected_ = false;
    deviceClosed_ = false;
    linkStatus_->SetOnline(false);
}

// The keyboard is there but closed to this user: off-line, and the user learns why now rather
// than from a failed transfer; Read and Write say it again while it lasts.
void CTallowKitDlg::OnUsbNoAccess() {
    OnUsbOffline();
    deviceClosed_ = true;
    ShowNoAccess();
}

void CTallowKitDlg::ShowNoAccess() {
    const QString model =
        QString::fromLatin1(app_.profile.modelName.data(), static_cast<qsizetype>(app_.profile.modelName.size()))
            .toLower();
    CMsgBox box(this);
    box.SetContent(UiResources::String(res::strings::kNoAccessTitle),
                   UiResources::String(res::strings::kNoAccessText).arg(model),
                   CMsgBox::MSGBOX_OK | CMsgBox::MSGBOX_ICON_ERROR);
    box.DoModal();
}

void CTallowKitDlg::OnQuit() {
    restartPending_ = false;
    PostClose();
}

void CTallowKitDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return; // neither closes the window nor presses a button
    default:
        DialogWindow::keyPressEvent(event);
    }
}

void CTallowKitDlg::closeEvent(QCloseEvent* event) {
    if (restartPending_ && !RestartProgram(handOver_)) {
        // The window closes all the same; the configuration stays in a file the user can open.
        ShowHandOverKept(*this, KeepHandOver(handOver_, app_.profile));
    } else if (!restartPending_ && !handOver_.isEmpty()) {
        QFile::remove(handOver_); // a quit after the switch was chosen: no instance will take it
    }
    restartPending_ = false;
    handOver_.clear();
    DialogWindow::closeEvent(event);
}

} // namespace kit
