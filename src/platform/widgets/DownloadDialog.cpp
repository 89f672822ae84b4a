/*
 * Shows a download's address, received byte count and a bar, first from the download's current
 * counts, then through showProgress, which waitForDownload calls for each progress signal; Cancel
 * rejects the dialog.
 */
#include "platform/widgets/DownloadDialog.h"

#include "base/AppInfo.h"
#include "platform/UrlDownload.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

DownloadDialog::DownloadDialog(QWidget* parent, const UrlDownload& download)
    : QDialog(parent), m_address(new QLabel(this)), m_received(new QLabel(this)),
      m_bar(new QProgressBar(this)) {
    setWindowTitle(AppInfo::applicationTitle());
    // Application modal, so the rest of the program takes no input while it waits.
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

void DownloadDialog::showProgress(qint64 received, qint64 total) {
    // The timer is invalid before the first update, so the first one always shows; later ones
    // within 100 ms of the last shown are dropped.
    if (m_shown.isValid() && m_shown.elapsed() < 100)
        return;
    m_shown.start();
    setProgress(received, total);
}

void DownloadDialog::setProgress(qint64 received, qint64 total) {
    const QLocale locale;
    QString text = QStringLiteral("Received %1").arg(locale.formattedDataSize(received));
    if (total >= 0)
        text += QStringLiteral(" of %1").arg(locale.formattedDataSize(total));
    m_received->setText(text);
    // The bar counts in thousandths: 250 KB of 1000 KB gives 250; min keeps it at 1000 if more
    // than the total arrives, and a total of 0 or -1 shows a busy bar rather than dividing by
    // zero.
    if (total > 0) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(std::min(received, total) * 1000 / total));
    } else {
        m_bar->setRange(0, 0); // busy
    }
}
