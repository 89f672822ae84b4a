#include "platform/widgets/Dialogs.h"

#include "base/AppError.h"
#include "base/AppInfo.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

namespace Dialogs {

namespace {
Script* g_script = nullptr;
} // namespace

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
};

namespace {

// Shows a box in the middle of the screen, as every notice of the program.
int execCentred(QMessageBox& box) {
    box.adjustSize();
    if (const QScreen* screen = box.screen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    return box.exec();
}

} // namespace

Script::Script() {
    g_script = this;
}
Script::~Script() {
    g_script = nullptr;
}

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
        ScriptAccess::record({Script::Shown::Information, text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, AppInfo::applicationTitle(), text, QMessageBox::Ok,
                    parent);
    execCentred(box);
}

void error(QWidget* parent, const QString& message) {
    const QString text = errorBoxText(message);
    if (g_script) {
        ScriptAccess::record({Script::Shown::Error, text});
        return;
    }
    QMessageBox box(QMessageBox::Critical, AppInfo::applicationTitle(), text, QMessageBox::Ok,
                    parent);
    execCentred(box);
}

namespace {

Answer ask(QWidget* parent, const QString& text, const QString& caption, Icon icon,
           bool withCancel) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::Question, text, caption, icon});
        return ScriptAccess::nextAnswer().value_or(withCancel ? Answer::Cancel : Answer::No);
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(icon == Icon::Question ? QMessageBox::Question : QMessageBox::NoIcon, caption,
                    text, buttons, parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (execCentred(box)) {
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

std::optional<QColor> pickColor(QWidget* parent) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::ColorPicker, QString()});
        return ScriptAccess::nextColor();
    }
    const QColor color = QColorDialog::getColor(Qt::black, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<SaveFileChoice> saveFile(QWidget* parent, const QString& title,
                                       const QStringList& fileTypes) {
    if (g_script) {
        ScriptAccess::record({Script::Shown::SaveFile, title, {}, Icon::None, fileTypes});
        return ScriptAccess::nextSaveFile();
    }
    QFileDialog dialog(parent, title);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(fileTypes);
    if (!fileTypes.isEmpty())
        dialog.selectNameFilter(fileTypes.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveFileChoice{dialog.selectedFiles().first(),
                          int(fileTypes.indexOf(dialog.selectedNameFilter())) + 1};
}

bool guard(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const AppError& e) {
        error(parent, e.message());
    } catch (const std::bad_alloc&) {
        error(parent, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        error(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        error(parent, QStringLiteral("Unexpected error"));
    }
    return false;
}

} // namespace Dialogs
