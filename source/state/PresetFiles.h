#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace korvel::state
{
// File handling shared by the preset library: paths that cannot leave their folder, and writes that never leave
// a half-written file behind. Message thread.

// The file at a "/"-separated relative path below folder, built without the framework's shorthand for home folders
// (a leading "~") or absolute paths. Empty components and "." are skipped; a ".." anywhere gives the empty file.
juce::File childWithin (const juce::File& folder, const juce::String& relativePath);

// What juce::File::isAChildOf answers, in time in proportion to the path's length.
bool isInsideFolder (const juce::File& file, const juce::File& folder);

enum class WriteOutcome
{
    written,
    openFailed,
    writeFailed,
    replaceFailed
};

// Writes into a temporary file beside the target, then replaces the target with it, so the target is always either
// its old or its complete new content. The temporary file never outlives the call.
WriteOutcome writeThroughTemporaryFile (const juce::File& target, int bufferBytes, bool hiddenTemporary,
                                        const std::function<bool (juce::OutputStream&)>& write);

// True when the file holds exactly these bytes.
bool fileContentEquals (const juce::File& file, const void* data, size_t size);

// Replaces the file's content by these bytes; true when the file then has exactly that size.
bool replaceFileContents (const juce::File& file, const void* data, size_t size);

// Creates the folder a file goes into when it is missing; false when it is still not a folder afterwards.
bool ensureParentFolder (const juce::File& file);

// The names of the files and folders in a folder, unsorted, without "." and "..". Names come from other systems
// with the files, so each is checked as strict UTF-8 before it becomes text, and one that fails is left out.
juce::StringArray readFolderNames (const juce::File& folder);

// What tells one folder from another, links followed: on POSIX the device and the inode, since an inode number
// alone is unique only within its file system. Equal for two folders that cannot be read.
struct FolderIdentity
{
    juce::uint64 device = 0, node = 0;
    bool operator== (const FolderIdentity&) const = default;
};

FolderIdentity folderIdentity (const juce::File& folder);
} // namespace korvel::state
