/*
 * Opens an address through a detached opener process, unless a Script is alive: g_script then
 * points at it, and open records the address and returns its set failure instead.
 */
#include "platform/Browser.h"

#include <QProcess>

namespace Browser {

namespace {
Script* g_script = nullptr;
} // namespace

Script::Script() {
    g_script = this;
}

Script::~Script() {
    g_script = nullptr;
}

std::optional<QString> open(const QString& address) {
    if (g_script) {
        g_script->m_opened.append(address);
        return g_script->m_failure;
    }
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({address});
    opener.setStandardInputFile(QProcess::nullDevice());
    if (!opener.startDetached())
        return opener.errorString();
    return std::nullopt;
}

} // namespace Browser
