#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class UrlDownload;

// Every message box and dialog of the program goes through here, so that
// tests can answer them without a person.
namespace Dialogs {

enum class Answer { Yes, No, Cancel };

// The typed message dialogs: titled "Information" or "Error", with the
// matching icon.
enum class MessageType { Information, Error };
// OK alone, or Yes and No with Yes the default and Escape answering No.
enum class MessageButtons { Ok, YesNo };

// A modal box with the text and one OK button, captioned with the title.
void information(QWidget* parent, const QString& text);
// The error box: the message (see errorBoxText), an error icon and OK.
void error(QWidget* parent, const QString& message);
// A question with Yes and No, and Cancel when `withCancel`.
Answer question(QWidget* parent, const QString& text, bool withCancel = false);
// A typed message dialog; returns the button that ended it (Yes, or No for
// anything else; OK counts as Yes).
Answer message(QWidget* parent, MessageType type, const QString& text,
               MessageButtons buttons = MessageButtons::Ok);
// The colour picker, starting at black; nullopt when cancelled.
std::optional<QColor> pickColor(QWidget* parent);

// Waits for a started download behind a modal dialog that shows the bytes
// received (and the total when known) and has Cancel; the rest of the
// program repaints but takes no input meanwhile. The dialog closes when the
// download ends; Cancel or Escape cancels it.
void waitForDownload(QWidget* parent, UrlDownload& download);

// Runs `handler`, showing any error it raises in the error box. Returns
// false when it ended by an error.
bool guard(QWidget* parent, const std::function<void()>& handler);

// While a Script exists, no box is shown: every box is recorded, and
// questions, Yes/No dialogs and colour pickers take the answers queued in it
// (without one a question gets Cancel, or No when there is no Cancel;
// pickers cancel). The download dialog needs no person, so it still runs,
// and is recorded; a queued download cancel presses its Cancel once the
// first data has arrived.
class Script {
public:
    struct Shown {
        // The boxes, then the typed message dialogs, then the download
        // dialog (whose text is the URL).
        enum Kind {
            Information,
            Error,
            Question,
            ColorPicker,
            InformationDialog,
            ErrorDialog,
            Download
        } kind;
        QString text;
        QString title;
        MessageButtons buttons = MessageButtons::Ok;
    };

    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(Answer answer) { m_answers.append(answer); }
    void chooseColor(std::optional<QColor> color) { m_colors.append(color); }
    // For the next download dialog: true presses Cancel, false lets it run.
    void cancelDownload(bool cancel = true) { m_downloadCancels.append(cancel); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts(Shown::Kind kind) const;
    void clear() { m_shown.clear(); }

private:
    friend struct ScriptAccess;
    QList<Shown> m_shown;
    QList<Answer> m_answers;
    QList<std::optional<QColor>> m_colors;
    QList<bool> m_downloadCancels;
};

} // namespace Dialogs
