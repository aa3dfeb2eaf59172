#pragma once
// The program's own message box: a title, one line of text, an icon and a set of buttons or
// a progress bar, sized to its text. It beeps when it opens. Every run goes through a hook
// so that tests can answer it without a person (SetNextAnswer / SetAnswerer).
#include "ui/platform/DialogWindow.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kit {

class CMsgBox : public DialogWindow {
    Q_OBJECT
public:
    // Low 4 bits: the control set; bits 4..7: the icon.
    enum Style : int {
        MSGBOX_OK = 0x01,
        MSGBOX_OKCANCEL = 0x02,
        MSGBOX_YESNO = 0x03,
        MSGBOX_PROGRESS = 0x04,
        MSGBOX_ICON_QUESTION = 0x10,
        MSGBOX_ICON_EXCLAMATION = 0x20,
        MSGBOX_ICON_ERROR = 0x30,
        MSGBOX_ICON_WAIT = 0x40,
    };

    // The owner is the program's main window when none is given.
    explicit CMsgBox(QWidget* owner = nullptr);

    void SetContent(const QString& title, const QString& text, int style);
    // Initialises, beeps and runs the box modally; returns 1 Ok, 2 Cancel/Esc/close, 6 Yes,
    // 7 No, 1 for UM_MSGBOX_CLOSE. A hooked answer is returned without showing the box.
    int DoModal();

    const QString& Title() const { return title_; }
    const QString& Text() const { return text_; }
    int StyleValue() const { return style_; }
    int ControlSet() const { return style_ & 0x0F; }
    int IconPicture() const;
    QPushButton* FirstButton() const { return firstButton_; }
    QPushButton* SecondButton() const { return secondButton_; }
    QProgressBar* ProgressBar() const { return progressBar_; }

    // Creates the controls and sizes the box (done by DoModal; public so that the layout
    // can be looked at without a modal run).
    void Initialise();

    // Test hooks. An answerer sees every box before it is shown; a value it returns ends the
    // run at once with that result. SetNextAnswer queues answers for the next runs.
    using Answerer = std::function<std::optional<int>(const CMsgBox&)>;
    static void SetAnswerer(Answerer answerer);
    static void SetNextAnswer(int result);
    static void ClearAnswers();
    struct Shown {
        QString title;
        QString text;
        int style;
    };
    // Every box run since the last ClearShown(), answered or not.
    static const QList<Shown>& ShownBoxes();
    static void ClearShown();
    // Replaces the error sound (tests count beeps with it); nullptr restores the sound.
    static void SetBeepHook(std::function<void()> hook);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int CreateControlSet();
    void PlaceControls();
    QPushButton* CreateButton(int stringId, int result);
    void OnProgress(std::intptr_t percent);

    QString title_;
    QString text_;
    int style_ = 0;
    bool initialised_ = false;
    QPushButton* firstButton_ = nullptr;
    QPushButton* secondButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QLabel* band_ = nullptr;
};

// The program's main window, the default owner of message boxes.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

} // namespace kit
