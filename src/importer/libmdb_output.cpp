/*
 * Points the process's stdout and stderr at a temporary file, then puts them back and returns the
 * text as filtered lines for isReadFailure and libmdbSays. The switch is made on the descriptors
 * and so affects the whole process: output of other threads lands in the file too.
 */
#include "importer/libmdb_output.h"

#include <QByteArray>
#include <QRegularExpression>

#include <unistd.h>
#include <utility>

namespace importer {

StderrCapture::StderrCapture()
{
    // Text buffered earlier must go out now, or it would end up in the file.
    std::fflush(stdout);
    std::fflush(stderr);
    m_file = std::tmpfile();
    if (!m_file)
        return;
    // A stream that is closed (-1 here) is closed again afterwards.
    m_saved = ::dup(STDERR_FILENO);
    m_savedOut = ::dup(STDOUT_FILENO);
    // Set before dup2 so that restore() also undoes a half-made switch.
    m_redirected = true;
    if (::dup2(::fileno(m_file), STDERR_FILENO) < 0 || ::dup2(::fileno(m_file), STDOUT_FILENO) < 0) {
        restore();
        std::fclose(m_file);
        m_file = nullptr;
    }
}

QStringList StderrCapture::finish()
{
    QStringList lines;
    // Also the way out for a second call, such as the destructor's after an explicit finish().
    if (!m_file)
        return lines;
    // Flushed before restore(), or buffered output would still reach the terminal.
    std::fflush(stdout);
    std::fflush(stderr);
    restore();
    std::rewind(m_file);
    char buf[4096];
    QByteArray text;
    size_t n;
    while (text.size() < 64 * 1024 && (n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
        text.append(buf, qsizetype(n));
    std::fclose(m_file);
    m_file = nullptr;
    static const QRegularExpression dump(QStringLiteral("^[0-9a-fA-F]+x\\s"));
    for (const QByteArray &l : text.split('\n')) {
        const QString line = QString::fromLocal8Bit(l).trimmed();
        if (!line.isEmpty() && !dump.match(line).hasMatch() && !lines.contains(line) && lines.size() < 200)
            lines << line;
    }
    return lines;
}

void StderrCapture::restore()
{
    if (!m_redirected)
        return;
    for (auto [saved, fd] : {std::pair{m_saved, STDERR_FILENO}, std::pair{m_savedOut, STDOUT_FILENO}}) {
        if (saved >= 0) {
            ::dup2(saved, fd);
            ::close(saved);
        } else {
            ::close(fd);
        }
    }
    m_saved = m_savedOut = -1;
    m_redirected = false;
}

bool isReadFailure(const QString &line)
{
    return line.contains(QLatin1String("beyond EOF"), Qt::CaseInsensitive) ||
           line.contains(QLatin1String("failed"), Qt::CaseInsensitive) ||
           line.contains(QLatin1String("Unrecognized"), Qt::CaseInsensitive) ||
           line.contains(QLatin1String("EOF reached"), Qt::CaseInsensitive) ||
           line.contains(QLatin1String("error"), Qt::CaseInsensitive);
}

QString libmdbSays(const QStringList &lines)
{
    // The list must not be empty, since first() needs an element.
    return QStringLiteral("libmdb: ") + lines.first();
}

} // namespace importer
