#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Opening a web address in the user's browser: the desktop's opener
// (xdg-open) is started detached with the address as its one argument, so
// the address reaches it byte for byte. What the browser does afterwards is
// not looked at.
namespace Browser {

// Returns the reason when the opener could not be started.
std::optional<QString> open(const QString& address);

// While a Script exists, nothing is started: every address is recorded, and
// open() fails with the reason given to failWith(), if any.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    const QStringList& opened() const { return m_opened; }
    void failWith(const QString& reason) { m_failure = reason; }

private:
    friend std::optional<QString> open(const QString& address);
    QStringList m_opened;
    std::optional<QString> m_failure;
};

} // namespace Browser
