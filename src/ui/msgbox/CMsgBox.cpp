#include "ui/msgbox/CMsgBox.h"

#include "res/ResourceIds.h"
#include "ui/controls/TemplateControls.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <deque>

namespace kit {
namespace {

constexpr QSize kButtonSize(86, 30);
constexpr int kProgressHeight = 20;
// Wider than every one-line text of the product, narrow enough to read.
constexpr int kWrapWidth = 520;

QPointer<QWidget>& MainWindowPointer() {
    static QPointer<QWidget> window;
    return window;
}

struct Hooks {
    CMsgBox::Answerer answerer;
    std::deque<int> answers;
    QList<CMsgBox::Shown> shown;
    std::function<void()> beep;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

int MinimumWidth(int controlSet) {
    switch (controlSet) {
    case CMsgBox::MSGBOX_OK:
        return 86;
    case CMsgBox::MSGBOX_OKCANCEL:
    case CMsgBox::MSGBOX_YESNO:
        return 182;
    case CMsgBox::MSGBOX_PROGRESS:
        return 320;
    default:
        return 0;
    }
}

// A wrapped line may end at a space or between Chinese characters, but not after a hyphen: a
// file name such as "70-keyboardkit.rules" or an option such as "--model" stays whole. A word
// joiner (U+2060, drawn as nothing) after each hyphen forbids the break there.
QString WithoutBreaksAfterHyphens(const QString& text) {
    QString joined = text;
    joined.replace(u'-', QStringLiteral("-\u2060"));
    return joined;
}

void WhiteBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void SetMainWindow(QWidget* window) {
    MainWindowPointer() = window;
}
QWidget* MainWindow() {
    return MainWindowPointer().data();
}

CMsgBox::CMsgBox(QWidget* owner) : DialogWindow(owner != nullptr ? owner : MainWindow()) {
    setWindowTitle(QStringLiteral("Dialog"));
    OnMessage(UM_MSGBOX_CLOSE, [this](std::intptr_t, std::intptr_t) { done(IDOK); });
    OnMessage(UM_MSGBOX_PROGRESS, [this](std::intptr_t percent, std::intptr_t) { OnProgress(percent); });
}

void CMsgBox::SetContent(const QString& title, const QString& text, int style) {
    title_ = title;
    text_ = text;
    style_ = style;
}

int CMsgBox::IconPicture() const {
    switch (style_ & 0xF0) {
    case MSGBOX_ICON_QUESTION:
        return res::pictures::kQuestion;
    case MSGBOX_ICON_ERROR:
        return res::pictures::kError;
    case MSGBOX_ICON_WAIT:
        return res::pictures::kWait;
    default:
        return res::pictures::kExclamation;
    }
}

void CMsgBox::SetAnswerer(Answerer answerer) {
    TheHooks().answerer = std::move(answerer);
}
void CMsgBox::SetNextAnswer(int result) {
    TheHooks().answers.push_back(result);
}
void CMsgBox::ClearAnswers() {
    TheHooks().answers.clear();
    TheHooks().answerer = nullptr;
}
const QList<CMsgBox::Shown>& CMsgBox::ShownBoxes() {
    return TheHooks().shown;
}
void CMsgBox::ClearShown() {
    TheHooks().shown.clear();
}
void CMsgBox::SetBeepHook(std::function<void()> hook) {
    TheHooks().beep = std::move(hook);
}

int CMsgBox::DoModal() {
    Hooks& hooks = TheHooks();
    hooks.shown.append({title_, text_, style_});
    if (hooks.answerer) {
        if (const auto answer = hooks.answerer(*this)) {
            return *answer;
        }
    }
    if (!hooks.answers.empty()) {
        const int answer = hooks.answers.front();
        hooks.answers.pop_front();
        return answer;
    }
    Initialise();
    if (hooks.beep) {
        hooks.beep();
    } else {
        QApplication::beep();
    }
    return exec();
}

void CMsgBox::Initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    const auto dialogTemplate = DialogTemplate::Load(res::message_box::kTemplate).value_or(DialogTemplate{});
    CreateControls(TemplateControls(), dialogTemplate, this);
    band_ = ControlAs<QLabel>(res::message_box::kBand);
    iconLabel_ = ControlAs<QLabel>(res::message_box::kIcon);
    textLabel_ = ControlAs<QLabel>(res::message_box::kText);
    for (QLabel* label : {band_, iconLabel_, textLabel_}) {
        if (label == nullptr) {
            return; // a broken template: show an empty box rather than crash
        }
        WhiteBackground(label);
    }
    // The frame offers only what works: a box has no size to change, so neither minimise nor
    // maximise; and a transfer's box cannot be closed by the user, so it has no close button
    // (nor a system menu that would offer Close).
    const Qt::WindowFlags frame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    setWindowFlags(ControlSet() == MSGBOX_PROGRESS ? frame
                                                   : frame | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(title_);
    textLabel_->setText(text_);
    const int minimumWidth = CreateControlSet();

    // The product's texts are one short line each; a longer one (an explanation of what to do)
    // wraps at a readable width and the box grows downwards by the extra lines.
    const int textWidth = std::min(textLabel_->fontMetrics().horizontalAdvance(text_), kWrapWidth);
    int extraHeight = 0;
    if (textWidth == kWrapWidth) {
        textLabel_->setText(WithoutBreaksAfterHyphens(text_));
        textLabel_->setAccessibleName(text_); // read out as written
        textLabel_->setWordWrap(true);
        textLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int wrapped = textLabel_->heightForWidth(textWidth);
        extraHeight = std::max(0, wrapped - textLabel_->height());
        band_->resize(band_->width(), band_->height() + extraHeight);
    }
    textLabel_->resize(textWidth, textLabel_->height() + extraHeight);
    const int width = std::max(textWidth, minimumWidth) + textLabel_->x() + 28;
    band_->resize(width, band_->height());
    setFixedSize(width, Units().Y(dialogTemplate.units.height()) + extraHeight);
    PlaceControls();

    iconLabel_->setPixmap(Pictures::Load(IconPicture()));
    // A screen reader says what kind of message it is, as the icon shows.
    iconLabel_->setAccessibleName(
        UiResources::String(res::strings::kFirstIconName + IconPicture() - res::pictures::kExclamation));
    iconLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    iconLabel_->raise();
}

QPushButton* CMsgBox::CreateButton(int stringId, int result) {
    auto* button = new QPushButton(UiResources::String(stringId), this);
    button->setFixedSize(kButtonSize);
    // A question must not be answered by a stray Enter: Yes/No buttons are never the default,
    // and Enter presses one only once the user has moved the focus onto it (keyPressEvent).
    button->setAutoDefault(ControlSet() != MSGBOX_YESNO);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

int CMsgBox::CreateControlSet() {
    switch (ControlSet()) {
    case MSGBOX_OK:
        secondButton_ = CreateButton(res::strings::kOkButton, IDOK);
        secondButton_->setDefault(true);
        break;
    case MSGBOX_OKCANCEL:
        firstButton_ = CreateButton(res::strings::kOkButton, IDOK);
        firstButton_->setDefault(true);
        secondButton_ = CreateButton(res::strings::kCancelButton, IDCANCEL);
        break;
    case MSGBOX_YESNO:
        firstButton_ = CreateButton(res::strings::kYesButton, IDYES);
        secondButton_ = CreateButton(res::strings::kNoButton, IDNO);
        break;
    case MSGBOX_PROGRESS:
        progressBar_ = new QProgressBar(this);
        progressBar_->setObjectName(QString::number(res::message_box::kProgressBar));
        progressBar_->setRange(0, 100);
        progressBar_->setValue(0);
        progressBar_->setTextVisible(false);
        progressBar_->resize(300, kProgressHeight);
        RegisterControl(res::message_box::kProgressBar, progressBar_);
        break;
    default:
        break;
    }
    if (ControlSet() == MSGBOX_YESNO) {
        // The box itself holds the focus at first, so that no answer is preselected; Tab
        // still reaches both buttons.
        setFocusPolicy(Qt::ClickFocus);
        setFocus();
    } else if (firstButton_ != nullptr) {
        firstButton_->setFocus();
    } else if (secondButton_ != nullptr) {
        secondButton_->setFocus();
    }
    return MinimumWidth(ControlSet());
}

// Buttons keep fixed distances from the right and bottom edges whatever the width.
void CMsgBox::PlaceControls() {
    const int right = width();
    const int bottom = height();
    if (firstButton_ != nullptr) {
        firstButton_->move(right - 212, bottom - 42);
    }
    if (secondButton_ != nullptr) {
        secondButton_->move(right - 116, bottom - 42);
    }
    if (progressBar_ != nullptr) {
        progressBar_->setGeometry(15, bottom - 36, right - 40, kProgressHeight);
    }
}

void CMsgBox::OnProgress(std::intptr_t percent) {
    const int value = static_cast<int>(percent);
    if (progressBar_ != nullptr) {
        progressBar_->setValue(std::clamp(value, 0, 100));
    }
    setWindowTitle(title_ + QStringLiteral("[%1%]").arg(value));
}

void CMsgBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool endsBox = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (ControlSet() == MSGBOX_PROGRESS && endsBox) {
        event->accept(); // the user cannot end a transfer's box from the keyboard
        return;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (ControlSet() == MSGBOX_YESNO && enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && (focused == firstButton_ || focused == secondButton_)) {
            focused->click();
        }
        event->accept(); // without a button chosen, Enter answers nothing
        return;
    }
    DialogWindow::keyPressEvent(event);
}

void CMsgBox::closeEvent(QCloseEvent* event) {
    if (ControlSet() == MSGBOX_PROGRESS) {
        event->ignore();
        return;
    }
    DialogWindow::closeEvent(event);
}

} // namespace kit
