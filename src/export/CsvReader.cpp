/*
 * Turns file bytes into text and splits that text into records. decode chooses UTF-8 or the code
 * page once for the whole file. A Reader then walks a view of the decoded text with one cursor,
 * m_pos, and a line count, m_line, which skipLineBreak moves on together, so each Record knows its
 * first line even when a quoted cell spans several lines. next is called until it returns false,
 * and the viewed text must outlive the Reader.
 */
#include "export/CsvReader.h"

#include "base/Codepage.h"

#include <QStringDecoder>

namespace Csv {

Text decode(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const bool bom = bytes.substr(0, kBom.size()) == kBom;
    if (bom)
        bytes.remove_prefix(kBom.size());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // With the byte order mark the UTF-8 text is kept even when some bytes in it were invalid.
    if (bom || !utf8.hasError())
        return {std::move(text), Encoding::Utf8};
    return {Codepage::toUnicode(bytes), Encoding::Windows1252};
}

bool Reader::skipLineBreak() {
    if (m_pos >= m_text.size())
        return false;
    // CR LF counts as one break, so m_line goes up once for it.
    if (m_text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
    } else if (m_text[m_pos] == u'\n') {
        ++m_pos;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

bool Reader::next(Record& record) {
    if (m_pos >= m_text.size())
        return false;
    // The line is taken before any break inside quotes moves m_line on.
    record.line = m_line;
    record.cells.clear();
    record.unclosedQuote = false;
    const qsizetype size = m_text.size();
    const auto endsCell = [this](QChar c) { return c == m_separator || c == u'\r' || c == u'\n'; };

    for (;;) {
        QString cell;
        // Only a quote at the very start of a cell opens a quoted cell; a later quote falls to the
        // plain scan below and is kept.
        if (m_pos < size && m_text[m_pos] == u'"') {
            ++m_pos;
            bool closed = false;
            while (m_pos < size) {
                const QChar c = m_text[m_pos];
                if (c == u'"') {
                    if (m_pos + 1 < size && m_text[m_pos + 1] == u'"') {
                        cell += u'"';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    closed = true;
                    break;
                }
                // A line break inside quotes belongs to the cell.
                const qsizetype before = m_pos;
                // Breaks go through skipLineBreak so m_line stays right, and the break's own
                // characters are kept in the cell.
                if (skipLineBreak()) {
                    cell += m_text.sliced(before, m_pos - before);
                    continue;
                }
                const qsizetype start = m_pos;
                while (m_pos < size && m_text[m_pos] != u'"' && m_text[m_pos] != u'\r' &&
                       m_text[m_pos] != u'\n')
                    ++m_pos;
                cell += m_text.sliced(start, m_pos - start);
            }
            if (!closed)
                record.unclosedQuote = true;
        }
        // Text after a closing quote joins the same cell: "ab"c gives abc.
        const qsizetype start = m_pos;
        while (m_pos < size && !endsCell(m_text[m_pos]))
            ++m_pos;
        cell += m_text.sliced(start, m_pos - start);
        record.cells.append(cell);
        // A separator always starts another cell, so a,b, gives three cells, the last one empty.
        if (m_pos < size && m_text[m_pos] == m_separator) {
            ++m_pos;
            continue;
        }
        skipLineBreak();
        return true;
    }
}

} // namespace Csv
