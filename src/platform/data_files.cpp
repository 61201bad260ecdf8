/*
 * Replaces files whole and reads them back whole, reporting failures through return values. A
 * write fills a sibling temporary file, flushes it, renames it over the target and flushes the
 * folder; renaming before the first flush could expose a name whose contents never reached the
 * disk. An error from the last step comes back with the new file already in place. The stored data
 * folder is not consulted by reads or writes, which work on the path they are given.
 */
#include "platform/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sw::datafiles {
namespace {

namespace fs = std::filesystem;

// Built on the first call, so it is ready even for code that runs during static initialisation.
fs::path& current() {
    static fs::path dir;
    return dir;
}

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::generic_category().message(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    // A write may take only part of the bytes: if 4 of 10 are accepted, the loop goes round again
    // with the remaining 6.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool syncDir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

const fs::path& folder() { return current(); }
void setFolder(fs::path dir) { current() = std::move(dir); }

std::string writeAtomically(const fs::path& file, std::string_view bytes) {
    // A bare file name has an empty parent path, which could not be opened for the folder flush.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot make the folder " + dir.string() + ": " + ec.message();
    // A temporary left by an earlier crash is simply overwritten.
    const fs::path tmp = fs::path(file.string() + ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errnoText("cannot create the temporary file");
    if (!writeAll(fd, bytes)) {
        // Taken before close and unlink, as either may overwrite errno.
        std::string why = errnoText("cannot write");
        ::close(fd);
        ::unlink(tmp.c_str());
        return why;
    }
    if (::fsync(fd) != 0) {
        std::string why = errnoText("cannot flush");
        ::close(fd);
        ::unlink(tmp.c_str());
        return why;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        std::string why = errnoText("cannot put it in place");
        ::unlink(tmp.c_str());
        return why;
    }
    // Until the folder is flushed the new name may not survive a power cut.
    if (!syncDir(dir)) return errnoText("cannot flush the folder");
    return {};
}

std::optional<std::string> readWhole(const fs::path& file, std::size_t maxBytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checked before the buffer is allocated, so maxBytes also bounds the memory used; a file of
    // exactly maxBytes is accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank or failed midway gives nothing rather than a partial result. An empty
    // file skips the loop and returns an empty string, distinct from nothing.
    if (got != out.size()) return std::nullopt;
    return out;
}

}  // namespace sw::datafiles
