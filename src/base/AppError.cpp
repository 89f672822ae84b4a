/*
 * Builds the texts shown to the user for errors: the error box's closing full stop and the fixed
 * wordings for bad integers, missing list entries and files that cannot be opened or created.
 */
#include "base/AppError.h"

#include <QDir>

QString errorBoxText(const QString& message) {
    // Compares UTF-16 codes, so a message ending in a letter or digit gets a stop, while one
    // ending in ')' or '!' does not.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString invalidIntegerMessage(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString listIndexMessage(qsizetype index) {
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

QString cannotOpenFileMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString cannotCreateFileMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}
