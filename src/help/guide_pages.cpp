#include "help/guide_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace help {

namespace {

const QString kContents = QStringLiteral("index.html");

bool holdsGuide(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(kContents)).isFile();
}

} // namespace

const QList<GuidePage> &guidePages()
{
    static const QList<GuidePage> pages = {
        {kContents, QStringLiteral("Содержание")},
        {QStringLiteral("start.html"), QStringLiteral("Начало работы: главное окно и папка данных")},
        {QStringLiteral("day.html"), QStringLiteral("Работа за день: окно «Меню»")},
        {QStringLiteral("products.html"), QStringLiteral("База продуктов")},
        {QStringLiteral("suppliers.html"), QStringLiteral("Поставщики")},
        {QStringLiteral("deliveries.html"), QStringLiteral("Поставка и накладные")},
        {QStringLiteral("stock.html"), QStringLiteral("Остатки и инвентаризация")},
        {QStringLiteral("recipes.html"), QStringLiteral("Рецептуры: свои базы блюд")},
        {QStringLiteral("documents.html"),
         QStringLiteral("Документы: карточки, меню, требование, переоценка, ТТК и ТК")},
        {QStringLiteral("settings.html"), QStringLiteral("Настройки калькуляции")},
        {QStringLiteral("lists.html"), QStringLiteral("Варианты меню и точки реализации")},
        {QStringLiteral("server.html"), QStringLiteral("Несколько рабочих мест: базы на сервере")},
        {QStringLiteral("command-line.html"), QStringLiteral("Командная строка")},
    };
    return pages;
}

namespace {

const QHash<QString, QString> &windowPages()
{
    static const QHash<QString, QString> pages = {
        {QStringLiteral("frmMenu"), QStringLiteral("day.html")},
        {QStringLiteral("frmProdNew"), QStringLiteral("products.html")},
        {QStringLiteral("frmPostavshiki"), QStringLiteral("suppliers.html")},
        {QStringLiteral("frmPostavka"), QStringLiteral("deliveries.html#note")},
        {QStringLiteral("frmNakl"), QStringLiteral("deliveries.html#notes")},
        {QStringLiteral("frmOstatki"), QStringLiteral("stock.html#stock")},
        {QStringLiteral("frmInvent"), QStringLiteral("stock.html#count")},
        {QStringLiteral("frmRecipes"), QStringLiteral("recipes.html")},
        {QStringLiteral("frmTreb"), QStringLiteral("documents.html#requirement")},
        {QStringLiteral("frmRecost"), QStringLiteral("documents.html#recost")},
        {QStringLiteral("frmFeat"), QStringLiteral("settings.html")},
        {QStringLiteral("frmRenameMenu"), QStringLiteral("lists.html#variants")},
        {QStringLiteral("fReal"), QStringLiteral("lists.html#points")},
        {QStringLiteral("frmAbout"), QStringLiteral("start.html")},
    };
    return pages;
}

} // namespace

QString pageForWindow(const QString &objectName)
{
    return windowPages().value(objectName, kContents);
}

QStringList windowsWithPages()
{
    QStringList names = windowPages().keys();
    names.sort();
    return names;
}

QString guideFolder(const QString &programFolder)
{
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/norvena/help"));
    if (holdsGuide(installed))
        return installed;
    const QString besideProgram = QDir::cleanPath(programFolder + QStringLiteral("/help"));
    if (holdsGuide(besideProgram))
        return besideProgram;
    const QStringList found = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("norvena/help"), QStandardPaths::LocateDirectory);
    for (const QString &folder : found)
        if (holdsGuide(folder))
            return folder;
    return {};
}

} // namespace help
