#pragma once
// What libmdb writes on stdout and stderr while it reads a file, caught so that it never reaches the
// user's terminal and comes back as lines to judge and report.
#include <QStringList>
#include <cstdio>

namespace importer {

// libmdb tells what it cannot read (a page past the end of the file, a type it does not know) only on
// stderr, with dumps of the page on stdout, and goes on as if the rest were not there. While it works,
// both go to a file of this reader, and its lines come back to be judged and reported.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Gives stderr back; the distinct lines written meanwhile, in order (the first few hundred).
    QStringList finish();

private:
    void restore();
    std::FILE *m_file = nullptr;
    int m_saved = -1;
    int m_savedOut = -1;
    bool m_redirected = false;
};

// Lines of libmdb that mean part of the file was not read: a table read with them has lost rows or values.
bool isReadFailure(const QString &line);
// "libmdb: " and the first line.
QString libmdbSays(const QStringList &lines);

} // namespace importer
