#pragma once

#include <QString>
#include <stdexcept>

// An error meant for the user: its message is what the error box shows.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The error box text: the message, with a full stop added when its last
// character sorts after '.' (so "...value" gets one, "...(3)" does not).
QString errorBoxText(const QString& message);

// "'abc' is not a valid integer value"
QString invalidIntegerMessage(const QString& text);

// "List index out of bounds (3)": a line or entry that is not there.
QString listIndexMessage(qsizetype index);

// "Cannot open file "<path>". <reason>", the path in native form.
QString cannotOpenFileMessage(const QString& path, const QString& reason);

// "Cannot create file "<path>". <reason>", the path in native form.
QString cannotCreateFileMessage(const QString& path, const QString& reason);
