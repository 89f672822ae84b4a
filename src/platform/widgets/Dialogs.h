#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Every message box and dialog of the program goes through here, so that
// tests can answer them without a person.
namespace Dialogs {

enum class Answer { Yes, No, Cancel };

// A modal box with the text and one OK button, captioned with the title.
void information(QWidget* parent, const QString& text);
// The error box: the message (see errorBoxText), an error icon and OK.
void error(QWidget* parent, const QString& message);
// A question with Yes and No, and Cancel when `withCancel`.
Answer question(QWidget* parent, const QString& text, bool withCancel = false);
// The colour picker, starting at black; nullopt when cancelled.
std::optional<QColor> pickColor(QWidget* parent);

// Runs `handler`, showing any error it raises in the error box. Returns
// false when it ended by an error.
bool guard(QWidget* parent, const std::function<void()>& handler);

// While a Script exists, nothing is shown: every box is recorded, and
// questions and colour pickers take the answers queued in it (questions
// without one get Cancel, or No when there is no Cancel; pickers cancel).
class Script {
public:
    struct Shown {
        enum Kind { Information, Error, Question, ColorPicker } kind;
        QString text;
    };

    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(Answer answer) { m_answers.append(answer); }
    void chooseColor(std::optional<QColor> color) { m_colors.append(color); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts(Shown::Kind kind) const;
    void clear() { m_shown.clear(); }

private:
    friend struct ScriptAccess;
    QList<Shown> m_shown;
    QList<Answer> m_answers;
    QList<std::optional<QColor>> m_colors;
};

} // namespace Dialogs
