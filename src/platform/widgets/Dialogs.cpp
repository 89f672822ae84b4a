#include "platform/widgets/Dialogs.h"

#include "base/AppError.h"
#include "base/AppInfo.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

namespace Dialogs {

namespace {
Script* g_script = nullptr;
} // namespace

struct ScriptAccess {
    static void record(Script::Shown::Kind kind, const QString& text) {
        g_script->m_shown.append({kind, text});
    }
    static std::optional<Answer> nextAnswer() {
        if (g_script->m_answers.isEmpty())
            return std::nullopt;
        return g_script->m_answers.takeFirst();
    }
    static std::optional<QColor> nextColor() {
        return g_script->m_colors.isEmpty() ? std::nullopt : g_script->m_colors.takeFirst();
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
        ScriptAccess::record(Script::Shown::Information, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, AppInfo::applicationTitle(), text, QMessageBox::Ok,
                    parent);
    execCentred(box);
}

void error(QWidget* parent, const QString& message) {
    const QString text = errorBoxText(message);
    if (g_script) {
        ScriptAccess::record(Script::Shown::Error, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, AppInfo::applicationTitle(), text, QMessageBox::Ok,
                    parent);
    execCentred(box);
}

Answer question(QWidget* parent, const QString& text, bool withCancel) {
    if (g_script) {
        ScriptAccess::record(Script::Shown::Question, text);
        return ScriptAccess::nextAnswer().value_or(withCancel ? Answer::Cancel : Answer::No);
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, AppInfo::applicationTitle(), text, buttons, parent);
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

std::optional<QColor> pickColor(QWidget* parent) {
    if (g_script) {
        ScriptAccess::record(Script::Shown::ColorPicker, QString());
        return ScriptAccess::nextColor();
    }
    const QColor color = QColorDialog::getColor(Qt::black, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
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
