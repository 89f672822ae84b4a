#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class UrlDownload;

// Every message box and dialog of the program goes through here, so that
// tests can answer them without a person.
namespace Dialogs {

enum class Answer { Yes, No, Cancel };
enum class Icon { None, Question };

// The typed message dialogs: titled "Information" or "Error", with the
// matching icon.
enum class MessageType { Information, Error };
// OK alone, or Yes and No with Yes the default and Escape answering No.
enum class MessageButtons { Ok, YesNo };

// What the user chose in a save-file dialog.
struct SaveFileChoice {
    QString path;     // the full path, as typed or picked; no extension added
    int fileType = 1; // the 1-based number of the file type selected
};

// A modal box with the text and one OK button, captioned with the title.
void information(QWidget* parent, const QString& text);
// The error box: the message (see errorBoxText), an error icon and OK.
void error(QWidget* parent, const QString& message);
// A question with Yes and No, and Cancel when `withCancel`, captioned with
// the title and with a question icon.
Answer question(QWidget* parent, const QString& text, bool withCancel = false);
// A question with Yes and No under its own caption, with or without an icon.
Answer question(QWidget* parent, const QString& text, const QString& caption, Icon icon);
// A typed message dialog; returns the button that ended it (Yes, or No for
// anything else; OK counts as Yes).
Answer message(QWidget* parent, MessageType type, const QString& text,
               MessageButtons buttons = MessageButtons::Ok);
// The colour picker, starting at black; nullopt when cancelled.
std::optional<QColor> pickColor(QWidget* parent);
// The save-file dialog (Qt's own, the same on every desktop), opening with
// the first file type selected and an empty name. `fileTypes` are Qt name
// filters, "Description (*.ext)". It adds no extension and asks nothing
// about existing files. nullopt when cancelled.
std::optional<SaveFileChoice> saveFile(QWidget* parent, const QString& title,
                                       const QStringList& fileTypes);

// The open-file dialog (Qt's own), opening with the first file type
// selected; it offers only files that exist. nullopt when cancelled.
std::optional<QString> openFile(QWidget* parent, const QString& title,
                                const QStringList& fileTypes);

// A question over a list: the text, the list's items below it, and two
// buttons, `acceptButton` (the default) and "Cancel"; with no
// `acceptButton`, "Cancel" alone. Yes when the first was pressed, No for
// Cancel, Escape or closing the window.
struct ListQuestion {
    QString title;
    QString text;
    QStringList items;
    QString acceptButton;
};
Answer listQuestion(QWidget* parent, const ListQuestion& question);

// Waits for a started download behind a modal dialog that shows the bytes
// received (and the total when known) and has Cancel; the rest of the
// program repaints but takes no input meanwhile. The dialog closes when the
// download ends; Cancel or Escape cancels it.
void waitForDownload(QWidget* parent, UrlDownload& download);

// Runs `handler`, showing any error it raises in the error box. Returns
// false when it ended by an error.
bool guard(QWidget* parent, const std::function<void()>& handler);

// While a Script exists, no box is shown: every box is recorded, and
// questions, Yes/No dialogs, colour pickers and file dialogs take the
// answers queued in it (without one a question gets Cancel, or No when there
// is no Cancel; pickers and file dialogs cancel; a list question takes the
// next queued answer too, Yes pressing its accept button). The download dialog needs
// no person, so it still runs, and is recorded; a queued download cancel
// presses its Cancel once the first data has arrived.
class Script {
public:
    struct Shown {
        // The boxes, the typed message dialogs, the pickers, then the
        // download dialog (whose text is the URL).
        enum Kind {
            Information,
            Error,
            Question,
            ColorPicker,
            SaveFile,
            OpenFile,
            ListQuestion,
            InformationDialog,
            ErrorDialog,
            Download
        } kind;
        QString text; // the box's text; a file dialog's title
        // The caption or title the box or dialog carries.
        QString title = {};
        Icon icon = Icon::None;
        MessageButtons buttons = MessageButtons::Ok;
        // File dialogs: the file types offered.
        QStringList fileTypes = {};
        // List questions: the items, and the button that accepts (none when
        // Cancel is alone).
        QStringList items = {};
        QString acceptButton = {};
    };

    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(Answer answer) { m_answers.append(answer); }
    void chooseColor(std::optional<QColor> color) { m_colors.append(color); }
    void chooseSaveFile(std::optional<SaveFileChoice> choice) { m_saveFiles.append(choice); }
    void chooseOpenFile(std::optional<QString> path) { m_openFiles.append(path); }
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
    QList<std::optional<SaveFileChoice>> m_saveFiles;
    QList<std::optional<QString>> m_openFiles;
    QList<bool> m_downloadCancels;
};

} // namespace Dialogs
