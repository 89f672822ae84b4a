/*
 * Routes every box and dialog of the program either to a real Qt widget or, while a Script object
 * exists, to that script. The global g_script is set by Script's constructor and cleared by its
 * destructor, and each entry point checks it first. In scripted mode a call records a Shown entry
 * through ScriptAccess and takes the next queued answer of its kind, falling back to Cancel, No or
 * nullopt when that queue is empty. Otherwise it builds the widget (a centred plain-text message
 * box, Qt's own file dialog, the list or download dialog), runs it modally and maps its result to
 * an Answer or an optional.
 */
#include "platform/widgets/Dialogs.h"

#include "base/AppError.h"
#include "base/AppInfo.h"
#include "platform/UrlDownload.h"
#include "platform/widgets/DownloadDialog.h"
#include "platform/widgets/ListQuestionDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

namespace Dialogs {

namespace {
// Points at the live Script, or is null when none exists; every ScriptAccess call dereferences it,
// so each is reached only after a non-null check.
Script* g_script = nullptr;
} // namespace

// A friend of Script, so these helpers can reach its private queues; each next call takes the
// front entry, so answers are used in the order they were queued.
struct ScriptAccess {
    static void record(const Script::Shown& shown) { g_script->m_shown.append(shown); }
    static std::optional<Answer> nextAnswer() {
        if (g_script->m_answers.isEmpty())
            return std::nullopt;
        return g_script->m_answers.takeFirst();
    }
    static std::optional<QColor> nextColor() {
        return g_script->m_colors.isEmpty() ? std::nullopt : g_script->m_colors.takeFirst();
    }
    static std::optional<SaveFileChoice> nextSaveFile() {
        return g_script->m_saveFiles.isEmpty() ? std::nullopt : g_script->m_saveFiles.takeFirst();
    }
    static std::optional<QString> nextOpenFile() {
        return g_script->m_openFiles.isEmpty() ? std::nullopt : g_script->m_openFiles.takeFirst();
    }
    // An empty queue counts as false, so the download is left to run to its end.
    static bool nextDownloadCancel() {
        return !g_script->m_downloadCancels.isEmpty() && g_script->m_downloadCancels.takeFirst();
    }
};

namespace {

// A message box in the middle of the screen, as every notice of the
// program. QMessageBox settles its size (wrapping a long text) only while it
// is being shown, so it is placed then, once that size is known.
// Its text is shown as it stands: a text from a file or a server (a link,
// a file name, a version's name) is never read as markup.
class CentredBox : public QMessageBox {
public:
    // Plain text is set right after construction, so even a text containing tags is shown
    // literally.
    CentredBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent) {
        setTextFormat(Qt::PlainText);
    }

protected:
    // The base showEvent runs first so the wrapped size is settled; frameGeometry includes the
    // window frame, so the whole window, not only its contents, is centred on the available area
    // of the screen it sits on.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

// Qt's file dialog puts the new type's extension in place of one the user
// typed when the file type changes. The name stays as the user typed it:
// the type alone decides the format, and the name is the user's. The name is
// noted whenever the user turns to the type list, and put back once the
// type has changed.
class KeepTypedName : public QObject {
public:
    // Parented to the combo box, so it is deleted with the dialog; the event filter sees the
    // combo's events before the combo itself handles them.
    KeepTypedName(QLineEdit* name, QComboBox* types) : QObject(types), m_name(name) {
        types->installEventFilter(this);
        // Example: the user typed report.txt and picks another type; if the name field now reads
        // otherwise, report.txt is written back. The note is dropped either way, so a later change
        // without a fresh press, key or wheel restores nothing.
        connect(types, &QComboBox::activated, this, [this] {
            if (m_noted && m_name->text() != *m_noted)
                m_name->setText(*m_noted);
            m_noted.reset();
        });
    }

protected:
    // Any press, key or wheel on the combo may begin a type change, so the name is noted then;
    // returning the base result leaves the event to the combo.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            m_noted = m_name->text();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_name;
    std::optional<QString> m_noted;
};

} // namespace

// The newest Script becomes the one every dialog uses.
Script::Script() {
    g_script = this;
}
Script::~Script() {
    g_script = nullptr;
}

// The texts of the recorded boxes of one kind, in the order they were shown.
QStringList Script::texts(Shown::Kind kind) const {
    QStringList result;
    for (const Shown& shown : m_shown) {
        if (shown.kind == kind)
            result << shown.text;
    }
    return result;
}

void information(QWidget* parent, const QString& text) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::Information, text, AppInfo::applicationTitle()});
        return;
    }
    CentredBox box(QMessageBox::NoIcon, AppInfo::applicationTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

void error(QWidget* parent, const QString& message) {
    // The text is built before the check, so scripted and real runs record and show the same
    // errorBoxText result.
    const QString text = errorBoxText(message);
    if (g_script) {
        ScriptAccess::record({Script::Shown::Error, text, AppInfo::applicationTitle()});
        return;
    }
    CentredBox box(QMessageBox::Critical, AppInfo::applicationTitle(), text, QMessageBox::Ok,
                   parent);
    box.exec();
}

namespace {

// Shared by both question overloads. A scripted question is always recorded with YesNo buttons,
// even when withCancel adds Cancel to the real box.
Answer ask(QWidget* parent, const QString& text, const QString& caption, Icon icon,
           bool withCancel) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::Question, text, caption, icon, MessageButtons::YesNo});
        return ScriptAccess::nextAnswer().value_or(withCancel ? Answer::Cancel : Answer::No);
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    CentredBox box(icon == Icon::Question ? QMessageBox::Question : QMessageBox::NoIcon, caption,
                   text, buttons, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Yes is the default button; any result other than Yes or No, such as closing the box, gives
    // Cancel when there is one, otherwise No.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return withCancel ? Answer::Cancel : Answer::No;
    }
}

} // namespace

Answer question(QWidget* parent, const QString& text, bool withCancel) {
    return ask(parent, text, AppInfo::applicationTitle(), Icon::Question, withCancel);
}

Answer question(QWidget* parent, const QString& text, const QString& caption, Icon icon) {
    return ask(parent, text, caption, icon, false);
}

Answer message(QWidget* parent, MessageType type, const QString& text, MessageButtons buttons) {
    const bool error = type == MessageType::Error;
    const QString title = error ? QStringLiteral("Error") : QStringLiteral("Information");
    const bool yesNo = buttons == MessageButtons::YesNo;
    if (g_script) {
        ScriptAccess::record({error ? Script::Shown::ErrorDialog : Script::Shown::InformationDialog,
                              text, title, Icon::None, buttons});
        // OK alone returns Yes without taking a queued answer, so only Yes/No dialogs consume the
        // script's answers.
        return yesNo ? ScriptAccess::nextAnswer().value_or(Answer::No) : Answer::Yes;
    }
    CentredBox box(error ? QMessageBox::Critical : QMessageBox::Information, title, text,
                   yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // Escape is routed to No, so closing a Yes/No dialog never counts as Yes.
    if (yesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int button = box.exec();
    return button == QMessageBox::Yes || button == QMessageBox::Ok ? Answer::Yes : Answer::No;
}

void waitForDownload(QWidget* parent, UrlDownload& download) {
    bool cancel = false;
    // In scripted mode the dialog still runs, since the download needs no person; the cancel flag
    // is taken even when the download has already ended.
    if (g_script) {
        ScriptAccess::record(
            {Script::Shown::Download, download.url(), AppInfo::applicationTitle()});
        cancel = ScriptAccess::nextDownloadCancel();
    }
    // An ended download emits finished no more, so its dialog would stay open until Cancel; it
    // returns at once instead.
    if (download.isFinished())
        return;
    DownloadDialog dialog(parent, download);
    // Both connections use the dialog as context and end when it is destroyed at the return; the
    // lambda holds cancel by reference, which outlives the dialog. Progress sent from the headers
    // carries 0 received, so a scripted cancel waits for a chunk of data.
    QObject::connect(&download, &UrlDownload::progress, &dialog,
                     [&](qint64 received, qint64 total) {
                         dialog.showProgress(received, total);
                         if (cancel && received > 0)
                             dialog.reject();
                     });
    QObject::connect(&download, &UrlDownload::finished, &dialog, &QDialog::accept);
    dialog.exec();
    // Cancel, Escape or closing the dialog: the download stops here.
    download.cancel();
}

std::optional<QColor> pickColor(QWidget* parent) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::ColorPicker, QString()});
        return ScriptAccess::nextColor();
    }
    const QColor color = QColorDialog::getColor(Qt::black, parent);
    // The dialog returns an invalid colour when cancelled, which becomes nullopt.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<SaveFileChoice> saveFile(QWidget* parent, const QString& title,
                                       const QStringList& fileTypes) {
    if (g_script) {
        ScriptAccess::record(
            {Script::Shown::SaveFile, title, title, Icon::None, MessageButtons::Ok, fileTypes});
        return ScriptAccess::nextSaveFile();
    }
    QFileDialog dialog(parent, title);
    // Qt's widget-based dialog is used so its child widgets can be found below; overwriting an
    // existing file is not confirmed here.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(fileTypes);
    if (!fileTypes.isEmpty())
        dialog.selectNameFilter(fileTypes.first());
    // These object names belong to Qt's own file dialog; if either child is not found, the
    // typed-name fix is skipped and the dialog works as usual.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (name && types)
        new KeepTypedName(name, types);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The type number is the selected filter's 1-based position: with filters A and B, picking B
    // gives 2; a filter not in the list gives indexOf -1, so 0.
    return SaveFileChoice{dialog.selectedFiles().first(),
                          int(fileTypes.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<QString> openFile(QWidget* parent, const QString& title,
                                const QStringList& fileTypes) {
    if (g_script) {
        ScriptAccess::record(
            {Script::Shown::OpenFile, title, title, Icon::None, MessageButtons::Ok, fileTypes});
        return ScriptAccess::nextOpenFile();
    }
    QFileDialog dialog(parent, title);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(fileTypes);
    if (!fileTypes.isEmpty())
        dialog.selectNameFilter(fileTypes.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

Answer listQuestion(QWidget* parent, const ListQuestion& question) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::ListQuestion,
                              question.text,
                              question.title,
                              Icon::None,
                              MessageButtons::YesNo,
                              {},
                              question.items,
                              question.acceptButton});
        const Answer answer = ScriptAccess::nextAnswer().value_or(Answer::No);
        // A scripted Yes counts only when an accept button exists, matching the real dialog, where
        // Cancel alone can only reject.
        return answer == Answer::Yes && !question.acceptButton.isEmpty() ? Answer::Yes : Answer::No;
    }
    ListQuestionDialog dialog(parent, question.title, question.text, question.items,
                              question.acceptButton);
    return dialog.exec() == QDialog::Accepted ? Answer::Yes : Answer::No;
}

// Each error the handler raises becomes one error box and a false result.
bool guard(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const AppError& e) {
        error(parent, e.message());
    } catch (const std::bad_alloc&) {
        error(parent, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        // what() is read as text in the local 8-bit encoding.
        error(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        error(parent, QStringLiteral("Unexpected error"));
    }
    return false;
}

} // namespace Dialogs
