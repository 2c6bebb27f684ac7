#pragma once
// A running program with the built card templates, an output folder of its own, products with their
// nutrition and a menu model filled by hand, as adding dishes would fill it.
#include "costing/workbook_helpers.h"
#include "dish_builder.h"
#include "fixtures.h"
#include "platform/xlsx/spreadsheet.h"
#include "platform/xlsx/workbook.h"
#include "startup/action_guard.h"
#include "techcards/nutrition.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

namespace techtest {

inline const QString kSbornik = QStringLiteral("Сборник рецептур");
inline const QDate kDate(2026, 12, 22);

class Fixture : public testing::TestContext {
public:
    Fixture()
    {
        openDatabases();
        QDir().mkpath(ctx.paths.templatesFolder());
        for (const char *name : {"ttk.xltx", "tk.xltx"}) {
            const QString source = QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны/") + QString::fromUtf8(name);
            if (!QFile::copy(source, ctx.paths.templatesFolder() + QLatin1Char('/') + QString::fromUtf8(name)))
                qFatal("the built template %s is missing", qPrintable(source));
        }
        settings.setValue(QStringLiteral("Documents"), QStringLiteral("Dir_Output"), outputFolder());
        ctx.menu.reset({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
        ctx.menuVariants = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")};
    }
    QString outputFolder() const { return dir.path() + QStringLiteral("/Документы"); }
    QStringList written() const { return ctx.excel ? ctx.excel->writtenFiles() : QStringList(); }
    platform::xlsx::Workbook writtenWorkbook(int i) const { return platform::xlsx::Workbook::open(written().at(i)); }

    void nutrition(int code, double p, double f, double c, std::optional<double> kcal = std::nullopt)
    {
        techcards::storeNutrition(ctx, code, techcards::Nutrition{p, f, c, kcal});
    }

    // The three products of the card tests with their nutrition per 100 g.
    void threeProducts()
    {
        nutrition(3, 1.5, 0.1, 8.8);
        nutrition(11, 18.6, 16.0, 0);
        nutrition(17, 0.8, 72.5, 1.3, 662);
    }

    // Свекла 50/40 g, говядина 80/60 g, масло 5/5 g; output 150/50.
    int addDish(int variant = 1, const QString &name = QStringLiteral("Гуляш со свеклой"),
                const QString &base = kSbornik, const QString &code = QStringLiteral("412"))
    {
        return testing::addDish(
            ctx.menu, variant, {name, base, QStringLiteral("150/50"), 0, code},
            {{3, QStringLiteral("Свекла столовая"), QStringLiteral("Свекла"), 50, 40, 0},
             {11, QStringLiteral("Говядина 1 категории"), QStringLiteral("Говядина"), 80, 60, 0},
             {17, QStringLiteral("Масло сливочное 72,5%"), QStringLiteral("Масло слив."), 5, 5, 0}});
    }

    // Runs a command of the core as the menu window and the batch commands do: the core shows no box itself,
    // its problems are then shown, each as the box it describes; returns the number of cards written.
    int shown(const std::function<costing::WrittenWorkbooks()> &command)
    {
        const qsizetype before = dialogs.boxes.size();
        const costing::WrittenWorkbooks written = command();
        if (dialogs.boxes.size() != before)
            qFatal("the core showed a box: %s", qPrintable(dialogs.boxes.last().text));
        startup::showProblems(dialogs, written.problems);
        return written.count;
    }

    QList<platform::RecordingDialogs::Box> messages() const
    {
        QList<platform::RecordingDialogs::Box> out;
        for (const auto &b : dialogs.boxes)
            if (b.kind == platform::RecordingDialogs::Box::Message)
                out.append(b);
        return out;
    }
};

// Hand-computed figures of the three-product dish with the default losses (6, 12, 9 %):
// protein (0.6 + 11.16 + 0.04) * 0.94, fat (0.04 + 9.6 + 3.625) * 0.88, carbohydrates (3.52 + 0.065) * 0.91,
// energy 4 * 11.092 + 9 * 11.6732 + 4 * 3.26235; per 100 g of the 200 g output: half of each.
inline constexpr double kProtein = 11.092, kFat = 11.6732, kCarbohydrates = 3.26235, kKcal = 162.4762;

} // namespace techtest
