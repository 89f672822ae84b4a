#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// Every message box and dialog of the program goes through here, so that
// tests can answer them without a person.
namespace Dialogs {

enum class Answer { Yes, No, Cancel };
enum class Icon { None, Question };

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
// The colour picker, starting at black; nullopt when cancelled.
std::optional<QColor> pickColor(QWidget* parent);
// The save-file dialog (Qt's own, the same on every desktop), opening with
// the first file type selected and an empty name. `fileTypes` are Qt name
// filters, "Description (*.ext)". It adds no extension and asks nothing
// about existing files. nullopt when cancelled.
std::optional<SaveFileChoice> saveFile(QWidget* parent, const QString& title,
                                       const QStringList& fileTypes);

// Runs `handler`, showing any error it raises in the error box. Returns
// false when it ended by an error.
bool guard(QWidget* parent, const std::function<void()>& handler);

// While a Script exists, nothing is shown: every box is recorded, and
// questions, colour pickers and file dialogs take the answers queued in it
// (questions without one get Cancel, or No when there is no Cancel; pickers
// and file dialogs cancel).
class Script {
public:
    struct Shown {
        enum Kind { Information, Error, Question, ColorPicker, SaveFile } kind;
        QString text; // the box's text; a file dialog's title
        // Question boxes: the caption and the icon.
        QString caption = {};
        Icon icon = Icon::None;
        // File dialogs: the file types offered.
        QStringList fileTypes = {};
    };

    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(Answer answer) { m_answers.append(answer); }
    void chooseColor(std::optional<QColor> color) { m_colors.append(color); }
    void chooseSaveFile(std::optional<SaveFileChoice> choice) { m_saveFiles.append(choice); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts(Shown::Kind kind) const;
    void clear() { m_shown.clear(); }

private:
    friend struct ScriptAccess;
    QList<Shown> m_shown;
    QList<Answer> m_answers;
    QList<std::optional<QColor>> m_colors;
    QList<std::optional<SaveFileChoice>> m_saveFiles;
};

} // namespace Dialogs
