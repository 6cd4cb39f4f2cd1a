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

// The most any file the preset folders hold is read to: far above any preset or manifest (both well under a
// kilobyte), and far below what would hold up the host. A larger file is refused before a byte of it is read.
constexpr juce::int64 maxStoredFileBytes = 1 << 20;

// True for a regular file, a symbolic link followed to one: never a folder, a pipe or a device, which a read would
// wait on for good or never see the end of.
bool isRegularFile (const juce::File& file);

// The whole content of a regular file of at most maxBytes; false, with nothing read, for anything else. Opening
// never waits: what stands at the path is checked once it is open, so nothing can be swapped in between.
bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& content);

// Writes the bytes into a temporary file beside the target, puts them on the disk, then renames the file over the
// target, so the target is always either its old or its complete new content, a power cut included; a symbolic link
// at the target is itself replaced. The new file keeps the permissions of the one it replaces. The temporary file
// never outlives the call, unless the process dies during it: then it stays, under a name that is no preset's (see
// isTemporaryFileName), until removeStaleTemporaryFiles finds it.
WriteOutcome writeThroughTemporaryFile (const juce::File& target, const void* data, size_t size);

// True for the name of a temporary file that writeThroughTemporaryFile makes: hidden, and without the preset
// extension, so that no listing takes it for a preset.
bool isTemporaryFileName (const juce::String& name);

// What the name of a file tells of an earlier version's interrupted write: that version named the temporary file
// of a write after its target, with "_temp" and a random 32-bit number in lower-case hex, without leading zeros,
// before the extension, and a "." in front when it hid it. "Default_temp1a2b3c.kor" and ".Default_temp1a2b3c.kor"
// were both written for "Default.kor". The targets are the names of the files the write can have been for: none for
// a name of any other form.
struct FormerTemporaryName
{
    juce::StringArray targets;
};

FormerTemporaryName readFormerTemporaryName (const juce::String& name);

// True for the name under which an earlier version's interrupted write left a file beside one of the targets (file
// names in the same folder).
bool isFormerTemporaryName (const juce::String& name, const juce::StringArray& targets);

// Removes from a folder the files that an interrupted write left, those whose name the test accepts: only regular
// files, only those no write holds any more, and only those a few seconds old, so that a write going on in another
// instance keeps its file. Touches nothing else.
void removeStaleTemporaryFiles (const juce::File& folder,
                                const std::function<bool (const juce::String&)>& isTemporary = isTemporaryFileName);

// The file that a write to this path should replace so that a symbolic link there keeps linking: the end of the
// chain of links, or the path itself when it is no link. The empty file when the chain does not end.
juce::File fileBehindLinks (const juce::File& file);

// An existing folder's path with every link on it resolved, as fileBehindLinks gives the folder of a file it
// follows to; the path as it is when it cannot be resolved.
juce::File folderBehindLinks (const juce::File& folder);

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
