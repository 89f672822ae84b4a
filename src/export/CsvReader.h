#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string_view>

// Reading comma-separated text, as spreadsheets and the program's own export
// write it.
namespace Csv {

// How a file's bytes were read: UTF-8 (with or without its byte order mark)
// or, where they are not valid UTF-8, Windows-1252.
enum class Encoding { Utf8, Windows1252 };

struct Text {
    QString text; // without the byte order mark
    Encoding encoding = Encoding::Utf8;
};

// Bytes with a UTF-8 byte order mark, or that are valid UTF-8 throughout,
// are read as UTF-8 (plain ASCII is the same either way); any others as
// Windows-1252, where every byte is a character. A Windows-1252 text of real
// words is almost never valid UTF-8: its accented letters would have to come
// in exactly the pairs and triples that UTF-8 uses.
Text decode(std::string_view bytes);

struct Record {
    int line = 0; // the 1-based line of the text on which the record begins
    QStringList cells;
    // The last cell opened a double quote that the text never closed: it
    // runs to the end of the text.
    bool unclosedQuote = false;
};

// The records of a text, one at a time. Cells are separated by the
// separator; a record ends at CR LF, a lone LF or a lone CR. A cell that
// begins with a double quote runs to the next double quote that is not
// doubled, and may hold separators and line breaks; a doubled quote in it
// stands for one. A double quote inside a cell that does not begin with one
// is taken as it is, and so is text between a closing quote and the next
// separator. Nothing is trimmed. Text after the last line break forms a last
// record when it is not empty.
class Reader {
public:
    Reader(QStringView text, QChar separator) : m_text(text), m_separator(separator) {}

    // The next record; false at the end of the text.
    bool next(Record& record);

private:
    // Passes a line break at m_pos, if there is one; true when there was.
    bool skipLineBreak();

    QStringView m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace Csv
