#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class UrlDownload;

// The download dialog: the address, the bytes received so far (and the
// total when the server tells it), a bar and Cancel.
class DownloadDialog : public QDialog {
public:
    DownloadDialog(QWidget* parent, const UrlDownload& download);

    // Repaints at most ten times a second, however fast the data comes.
    void showProgress(qint64 received, qint64 total);

private:
    void setProgress(qint64 received, qint64 total);

    QLabel* m_address;
    QLabel* m_received;
    QProgressBar* m_bar;
    QElapsedTimer m_shown;
};
