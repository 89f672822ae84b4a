#include "platform/widgets/Dialogs.h"

#include "base/AppError.h"
#include "base/AppInfo.h"
#include "platform/UrlDownload.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace Dialogs {

namespace {
Script* g_script = nullptr;
} // namespace

struct ScriptAccess {
    static void record(Script::Shown::Kind kind, const QString& text,
                       const QString& title = AppInfo::applicationTitle(),
                       MessageButtons buttons = MessageButtons::Ok) {
        g_script->m_shown.append({kind, text, title, buttons});
    }
    static std::optional<Answer> nextAnswer() {
        if (g_script->m_answers.isEmpty())
            return std::nullopt;
        return g_script->m_answers.takeFirst();
    }
    static std::optional<QColor> nextColor() {
        return g_script->m_colors.isEmpty() ? std::nullopt : g_script->m_colors.takeFirst();
    }
    static bool nextDownloadCancel() {
        return !g_script->m_downloadCancels.isEmpty() && g_script->m_downloadCancels.takeFirst();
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

// The download dialog: the address, the bytes received so far (and the
// total when the server tells it), a bar and Cancel.
class DownloadDialog : public QDialog {
public:
    DownloadDialog(QWidget* parent, const UrlDownload& download)
        : QDialog(parent), m_address(new QLabel(this)), m_received(new QLabel(this)),
          m_bar(new QProgressBar(this)) {
        setWindowTitle(AppInfo::applicationTitle());
        setWindowModality(Qt::ApplicationModal);
        setMinimumWidth(420);
        m_address->setText(QStringLiteral("Downloading %1").arg(download.url()));
        m_address->setTextFormat(Qt::PlainText);
        m_address->setWordWrap(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_address);
        layout->addWidget(m_received);
        layout->addWidget(m_bar);
        layout->addWidget(buttons);
        setProgress(download.bytesReceived(), download.bytesTotal());
    }

    // Repaints at most ten times a second, however fast the data comes.
    void showProgress(qint64 received, qint64 total) {
        if (m_shown.isValid() && m_shown.elapsed() < 100)
            return;
        m_shown.start();
        setProgress(received, total);
    }

private:
    void setProgress(qint64 received, qint64 total) {
        const QLocale locale;
        QString text = QStringLiteral("Received %1").arg(locale.formattedDataSize(received));
        if (total >= 0)
            text += QStringLiteral(" of %1").arg(locale.formattedDataSize(total));
        m_received->setText(text);
        if (total > 0) {
            m_bar->setRange(0, 1000);
            m_bar->setValue(int(std::min(received, total) * 1000 / total));
        } else {
            m_bar->setRange(0, 0); // busy
        }
    }

    QLabel* m_address;
    QLabel* m_received;
    QProgressBar* m_bar;
    QElapsedTimer m_shown;
};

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

Answer message(QWidget* parent, MessageType type, const QString& text, MessageButtons buttons) {
    const bool error = type == MessageType::Error;
    const QString title = error ? QStringLiteral("Error") : QStringLiteral("Information");
    const bool yesNo = buttons == MessageButtons::YesNo;
    if (g_script) {
        ScriptAccess::record(error ? Script::Shown::ErrorDialog : Script::Shown::InformationDialog,
                             text, title, buttons);
        return yesNo ? ScriptAccess::nextAnswer().value_or(Answer::No) : Answer::Yes;
    }
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, title, text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    if (yesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int button = execCentred(box);
    return button == QMessageBox::Yes || button == QMessageBox::Ok ? Answer::Yes : Answer::No;
}

void waitForDownload(QWidget* parent, UrlDownload& download) {
    bool cancel = false;
    if (g_script) {
        ScriptAccess::record(Script::Shown::Download, download.url());
        cancel = ScriptAccess::nextDownloadCancel();
    }
    if (download.isFinished())
        return;
    DownloadDialog dialog(parent, download);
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
