#pragma once
// The mechanical processing of the current product (connection 2's current record): the standard
// processing with its retention Out, up to twelve named variants in the slots Список/Потери 1 .. 12, or,
// for a seasonal product, one retention per calendar month in the Потери slots.
#include <QString>
#include <optional>
#include <vector>

namespace startup {
class AppContext;
class SettingsStore;
} // namespace startup

namespace products {

inline const QString kStandardProcessing = QStringLiteral("(стандартн.)");
inline const QString kProcessingTitle = QStringLiteral("Механическая обработка");

// Calc\boolProcUseInBase: exactly "True" shows the retention in percent; anything else the output of
// 100 g of product ("Выход, г"), 100 / retention x 100.
enum class RetentionMode { Percent, Output };
RetentionMode retentionMode(const startup::SettingsStore &settings);
QString retentionHeader(RetentionMode mode);
// The stored retention as column 2 shows it (shownNumber); empty for null (and for 0 as an output).
QString retentionText(std::optional<double> stored, RetentionMode mode);
// What an entry stores; nullopt when it is not a number greater than 0.
std::optional<double> retentionFromEntry(const QString &text, RetentionMode mode);
// The box for an entry retentionFromEntry refuses.
QString badRetentionText(const QString &text);

// A row of the processing grid as stored: a named variant, a seasonal product's month or the standard
// processing.
struct ProcessingVariant {
    int slot = 0; // 1 .. 12: the Список/Потери slot (a month's for a seasonal product); 0: Out
    QString name; // the variant's name, the month's or "(стандартн.)"
    std::optional<double> retention; // as stored, in percent
};
struct ProcessingView {
    bool seasonal = false;
    bool standardOnly = false; // the single "(стандартн.)" row
    std::vector<ProcessingVariant> rows;
};

class ProcessingVariants {
public:
    explicit ProcessingVariants(startup::AppContext &ctx) : m_ctx(ctx) {}

    // The rows for the current product.
    ProcessingView read();

    enum class AddResult { Added, Full };
    // Standard processing alone becomes "потери" (Out) and "очистка" (100); otherwise "очистка" (100)
    // is appended in the next slot.
    AddResult addVariant();

    enum class DeleteResult { Deleted, OnlyStandard, Seasonal };
    // Deletes the variant of row `row` (from 0): of two, the other becomes the standard processing; of
    // more, every later slot moves down by one.
    DeleteResult deleteVariant(int row);

    // Out becomes the retention of row `row`'s slot.
    void makeStandard(int row);

    // Stores the name of a named variant's slot, or a retention (in percent) of a slot or, for slot 0, of
    // the standard processing (Out). Nothing for a name of slot 0 or of a seasonal product's month.
    void storeName(int slot, const QString &name);
    void storeRetention(int slot, double stored);

private:
    startup::AppContext &m_ctx;
};

} // namespace products
