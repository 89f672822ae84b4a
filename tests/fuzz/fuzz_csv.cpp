// The CSV import: any bytes read without a fault; every row it takes is one
// the list can hold; and those rows, exported in either form and imported
// again, come back the same, as their database file does.

#include "FuzzSupport.h"
#include "base/AppError.h"
#include "export/CsvImport.h"
#include "export/CsvText.h"
#include "series/Database.h"
#include "series/SeriesModel.h"

#include <cstdint>

namespace {

bool isAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Import::CsvRows read;
    try {
        read = Import::readCsv(input, 1);
    } catch (const AppError&) {
        return 0; // no header naming a Title column
    }
    const SeriesList& rows = read.rows;
    for (int i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(rows.id(i) == std::uint32_t(i + 1));
        const std::string_view title = rows.field(i, TitleField);
        FUZZ_CHECK(title.find_first_of(std::string_view("\r\n\0\xA4", 4)) ==
                   std::string_view::npos);
    }

    for (const Export::CsvStyle style : {Export::CsvStyle::Plain, Export::CsvStyle::Excel}) {
        const std::string csv = Export::csvText(SeriesModel::captions(), rows, style);
        // The export is Windows-1252. Where its bytes happen to be valid
        // UTF-8 too, the import reads them as UTF-8: a different text.
        if (!isAscii(csv) && Csv::decode(csv).encoding == Csv::Encoding::Utf8)
            continue;
        const Import::CsvRows again = Import::readCsv(csv, 1);
        FUZZ_CHECK(again.skipped.empty());
        FUZZ_CHECK(again.missingColumns.isEmpty());
        FUZZ_CHECK(again.rows == rows);
        FUZZ_CHECK(Database::serialize(again.rows) == Database::serialize(rows));
    }
    return 0;
}
