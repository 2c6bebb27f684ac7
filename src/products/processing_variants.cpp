/*
 * Converts retentions between their stored percentage and the shown form, and edits the processing
 * variants held in the twelve name and loss slots of the current product record. Operations on
 * variants first take a snapshot with readRecord, decide from it, and then write inside
 * writeShownProduct. A slot counts as used by its name alone, so clearing the name frees it. Row
 * numbers index the list of used slots, not the slots themselves.
 */
#include "products/processing_variants.h"

#include "data/connection_registry.h"
#include "products/price_list.h"
#include "products/product_card.h"
#include "products/product_grid.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

namespace products {

namespace {

// One field of the product the card shows, written unless another copy changed the product meanwhile.
void writeShownField(startup::AppContext &ctx, const QString &column, const QVariant &value)
{
    writeShownProduct(ctx, [&] {
        data::ConnectionRegistry &reg = ctx.registry;
        reg.edit();
        reg.setField(column, value);
        reg.update();
    });
}

} // namespace

RetentionMode retentionMode(const startup::SettingsStore &settings)
{
    return settings.text(platform::settings::Calc_boolProcUseInBase) == QLatin1String("True") ? RetentionMode::Percent
                                                                                              : RetentionMode::Output;
}

QString retentionHeader(RetentionMode mode)
{
    return mode == RetentionMode::Percent ? QStringLiteral("Сохранность") : QStringLiteral("Выход, г");
}

QString retentionText(std::optional<double> stored, RetentionMode mode)
{
    if (!stored)
        return {};
    if (mode == RetentionMode::Percent)
        return shownNumber(stored);
    // A zero retention has no output figure, and the division below could not be made.
    if (*stored == 0)
        return {};
    // A stored 80 percent is shown as 100 / 80 * 100 = 125 g.
    return shownNumber(100.0 / *stored * 100.0);
}

std::optional<double> retentionFromEntry(const QString &text, RetentionMode mode)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto v = cellNumber(text);
    // Zero and negative entries are refused in both modes, which also keeps the division below
    // valid.
    if (!v || *v <= 0)
        return std::nullopt;
    // The formula is its own inverse: an entered output of 125 g is stored as 80 percent, which
    // retentionText shows as 125 again.
    return mode == RetentionMode::Percent ? *v : 100.0 / *v * 100.0;
}

QString badRetentionText(const QString &text)
{
    return QStringLiteral("Значение \"") + text + QStringLiteral("\" не является числом больше нуля") +
           QLatin1Char('\n') + QStringLiteral("Введите число, например 80 или 72,5");
}

namespace {

struct Record {
    bool seasonal = false;
    ProcessingSlots processing;
    // May have gaps, such as 1, 3, 4. Row 1 of the grid then means slot 3, so go through this list
    // to get from a row to a slot.
    std::vector<int> used; // slot numbers in use, in slot order
    QVariant out;
};

// Copies the values out of the record, so later code can still use the old ones after it has begun
// to overwrite the fields.
Record readRecord(data::ConnectionRegistry &reg)
{
    reg.select(kProdConnection);
    Record r;
    r.seasonal = isSeasonal(reg.field(prod::Seasonal));
    r.processing = readSlots([&reg](const QString &column) { return reg.field(column); });
    for (int i = 1; i <= kSlotCount; ++i)
        if (slotInUse(r.processing.names[size_t(i - 1)]))
            r.used.push_back(i);
    r.out = reg.field(prod::Out);
    return r;
}

// Slots count from 1 and the arrays from 0: slot 3 is losses[2].
std::optional<double> loss(const Record &r, int slot)
{
    return numberField(processingLossColumn(slot), r.processing.losses[size_t(slot - 1)]);
}

} // namespace

ProcessingView ProcessingVariants::read()
{
    const Record r = readRecord(m_ctx.registry);
    ProcessingView view;
    view.seasonal = r.seasonal;
    // A seasonal product shows all twelve months, including those without a retention, and its
    // slot names are ignored.
    if (r.seasonal) {
        for (int month = 1; month <= kSlotCount; ++month)
            view.rows.push_back({month, startup::monthName(month, false, false), loss(r, month)});
        return view;
    }
    for (int slot : r.used)
        view.rows.push_back({slot, r.processing.names[size_t(slot - 1)].toString(), loss(r, slot)});
    // Slot 0 marks the row as backed by Out, and storeRetention relies on that to choose the
    // column.
    if (view.rows.empty()) {
        view.standardOnly = true;
        view.rows.push_back({0, kStandardProcessing, numberField(prod::Out, r.out)});
    }
    return view;
}

// A seasonal product also reports Full, since its loss slots belong to the months. With no
// variants and Out at 85, slot 1 becomes "потери" with 85 and slot 2 "очистка" with 100; Out
// itself keeps its value.
ProcessingVariants::AddResult ProcessingVariants::addVariant()
{
    data::ConnectionRegistry &reg = m_ctx.registry;
    Record r = readRecord(reg);
    if (r.seasonal || r.used.size() >= size_t(kSlotCount))
        return AddResult::Full;
    AddResult result = AddResult::Added;
    writeShownProduct(m_ctx, [&] {
        reg.select(kProdConnection);
        if (r.used.empty()) {
            reg.edit();
            reg.setField(processingNameColumn(1), QStringLiteral("потери"));
            reg.setField(processingLossColumn(1), r.out);
            reg.update();
            // Read again so that the search below sees the name just stored in slot 1 and does not
            // overwrite it.
            r = readRecord(reg);
        }
        // Takes the first free slot, which may be a gap: with slots 1 and 3 used, the new variant
        // goes into slot 2 and is listed between them.
        int slot = 1;
        while (slot <= kSlotCount && slotInUse(r.processing.names[size_t(slot - 1)]))
            ++slot;
        if (slot > kSlotCount) {
            result = AddResult::Full;
            return;
        }
        reg.edit();
        reg.setField(processingNameColumn(slot), QStringLiteral("очистка"));
        reg.setField(processingLossColumn(slot), 100);
        reg.update();
    });
    return result;
}

ProcessingVariants::DeleteResult ProcessingVariants::deleteVariant(int row)
{
    data::ConnectionRegistry &reg = m_ctx.registry;
    const Record r = readRecord(reg);
    if (r.seasonal)
        return DeleteResult::Seasonal;
    if (r.used.empty())
        return DeleteResult::OnlyStandard;
    if (row < 0 || row >= int(r.used.size()))
        return DeleteResult::Deleted;
    writeShownProduct(m_ctx, [&] {
        reg.select(kProdConnection);
        reg.edit();
        if (r.used.size() == 2) {
            // Never one named variant: the other one becomes the standard processing.
            const int other = r.used[size_t(1 - row)];
            // With 80 in the first slot and 90 in the second, deleting row 0 sets Out to 90. Both
            // names are then cleared; the losses may stay, because only names mark a slot as used.
            reg.setField(prod::Out, r.processing.losses[size_t(other - 1)]);
            reg.setField(processingNameColumn(r.used[0]), QStringLiteral(""));
            reg.setField(processingNameColumn(r.used[1]), QStringLiteral(""));
        } else {
            // Values come from the snapshot, so the order of overwriting does no harm. With slots
            // 1, 2, 4 used and row 0 deleted, slot 1 takes the values of 2, slot 2 those of 4, and
            // slot 4 loses its name. A single variant skips the loop, and Out stays as it is.
            for (size_t i = size_t(row); i + 1 < r.used.size(); ++i) {
                const size_t from = size_t(r.used[i + 1] - 1);
                reg.setField(processingNameColumn(r.used[i]), r.processing.names[from]);
                reg.setField(processingLossColumn(r.used[i]), r.processing.losses[from]);
            }
            reg.setField(processingNameColumn(r.used.back()), QStringLiteral(""));
        }
        reg.update();
    });
    return DeleteResult::Deleted;
}

void ProcessingVariants::makeStandard(int row)
{
    data::ConnectionRegistry &reg = m_ctx.registry;
    const Record r = readRecord(reg);
    if (r.seasonal || row < 0 || row >= int(r.used.size()))
        return;
    // Copies the raw stored value, so a null loss makes Out null too. The variants themselves stay
    // as they are.
    writeShownField(m_ctx, prod::Out, r.processing.losses[size_t(r.used[size_t(row)] - 1)]);
}

void ProcessingVariants::storeName(int slot, const QString &name)
{
    const Record r = readRecord(m_ctx.registry);
    if (r.seasonal || slot < 1 || slot > kSlotCount)
        return;
    writeShownField(m_ctx, processingNameColumn(slot), name);
}

// Takes a percentage, so an output in grams must be converted first. Unlike storeName it accepts
// seasonal products, whose months use the same loss columns.
void ProcessingVariants::storeRetention(int slot, double stored)
{
    if (slot < 0 || slot > kSlotCount)
        return;
    writeShownField(m_ctx, slot == 0 ? prod::Out : processingLossColumn(slot), stored);
}

} // namespace products
