#pragma once

// What every fuzz target shares: a failed property stops the run loudly (the
// fuzzer keeps the input that did it), and the file-backed targets get a
// private HOME so that no run ever touches the user's own files.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

// A temporary HOME (with its Documents and .config folders) for the whole run.
inline const QString& privateHome() {
    static QTemporaryDir dir;
    static const QString home = [] {
        const QString path = dir.path();
        qputenv("HOME", QFile::encodeName(path));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + QStringLiteral("/.config")));
        qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(path + QStringLiteral("/Documents")));
        QDir().mkpath(path + QStringLiteral("/.config"));
        QDir().mkpath(path + QStringLiteral("/Documents"));
        return path;
    }();
    return home;
}

// Replaces a file with exactly these bytes.
inline void writeBytes(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

// Reads a little-endian number from the front of the input, consuming it;
// missing bytes count as zero.
inline uint32_t takeU32(const uint8_t*& data, size_t& size) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = size > 0 ? *data : 0;
        if (size > 0) {
            ++data;
            --size;
        }
        value |= byte << (8 * i);
    }
    return value;
}

} // namespace fuzz
