/*
 * Finds, reads and writes the settings file. Loading always yields usable settings: an absent file
 * gives the defaults silently, a bad one gives them with a problem to show. Saving makes the
 * folder first, sets a bad file aside when asked to, and then writes the new text through
 * OutputFile, whose commit reports the outcome.
 */
#include "settings/settings_file.h"

#include "io/folders.h"
#include "io/output_file.h"
#include "io/quote.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// A settings file is a few short lines; anything much larger is not one.
constexpr size_t largestFile = 64 * 1024;

}  // namespace

std::string settingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME, and
    // then to the empty path that both functions below check for.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/ringmote/settings";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/ringmote/settings";
    return "";
}

LoadedSettings loadSettings(const std::string& path)
{
    LoadedSettings loaded;
    if (path.empty())
        return loaded;
    const auto bad = [&](const std::string& why) {
        loaded.settings = Settings{};
        loaded.problem = "settings file " + quoted(path) + ": " + why + "; using the defaults, the file left as it is";
        return loaded;
    };
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        // No file yet is the normal state of a first run, not a problem to report.
        if (errno == ENOENT)
            return loaded;
        return bad("cannot read it: " + std::string(std::strerror(errno)));
    }
    std::string text;
    char block[4096];
    size_t got = 0;
    // Reading stops soon after the limit is passed, so a huge file is never held whole, yet enough
    // is kept for the size test below to see it: 65536 bytes are accepted, 65537 are not.
    while ((got = std::fread(block, 1, sizeof block, in)) > 0 && text.size() <= largestFile)
        text.append(block, got);
    const bool failed = std::ferror(in) != 0;
    // Kept now, because fclose may change errno before the message is made.
    const int readError = errno;
    std::fclose(in);
    if (failed)
        return bad("cannot read it: " + std::string(std::strerror(readError)));
    if (text.size() > largestFile)
        return bad("too large to be a settings file");
    std::string error;
    if (!parseSettings(text, loaded.settings, error))
        return bad(error);
    loaded.fromFile = true;
    return loaded;
}

bool saveSettings(const std::string& path, const Settings& settings, bool replacingBadFile, std::string& error)
{
    if (path.empty()) {
        error = "nowhere to keep the settings: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    if (!makeFolders(folderOf(path))) {
        error = "cannot make the folder " + quoted(folderOf(path)) + ": " + std::strerror(errno);
        return false;
    }
    if (replacingBadFile) {
        struct stat old;
        const std::string keep = path + ".bad";
        // When stat finds nothing at the path there is nothing to keep, and the save goes on. The
        // rename replaces an earlier ".bad" file, so only the latest is kept.
        if (::stat(path.c_str(), &old) == 0 && std::rename(path.c_str(), keep.c_str()) != 0) {
            error = "cannot keep the bad settings file as " + quoted(keep) + ": " + std::strerror(errno);
            return false;
        }
    }
    OutputFile out;
    if (!out.open(path, error))
        return false;
    const std::string text = formatSettings(settings);
    out.write(text.data(), text.size());
    return out.commit(error);  // reports a failed write too
}
