#pragma once
// A file-system search on a path pattern: the folder part of the pattern is listed and every
// name that matches its name part is reported with the data a file entry keeps (attribute bits,
// three times, size). It stands for the platform's "find first / find next" search:
// - every kind of file matches, hidden (dot) files and folders included, "." and ".." too when
//   the mask asks for them;
// - a name part without "*" or "?" (or any name part, for a literal search) names one file,
//   looked up as it is written;
// - names are kept as their bytes (core/localfile.h), whether they are valid UTF-8 or not;
// - "*" matches any run of characters, "?" one character, "*.*" everything; wildcard masks
//   match without regard to letter case, as the shell's searches do;
// - a symbolic link is reported with the reparse-point bit; a link to a folder also carries the
//   folder bit (so walkers never enter it); a link to a file carries the target's size and times;
// - pipes, sockets and device files carry the device bit (walkers skip them).

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Attribute bits of the find data (the values of the platform the program was first written for).
inline constexpr quint32 kAttrReadOnly = 0x1;
inline constexpr quint32 kAttrHidden = 0x2;
inline constexpr quint32 kAttrDirectory = 0x10;
inline constexpr quint32 kAttrArchive = 0x20;
// Not a regular file: a named pipe, a socket or a device file (or a link to one).
inline constexpr quint32 kAttrDevice = 0x40;
inline constexpr quint32 kAttrReparsePoint = 0x400;

// What a search yields for one match: the bare name and the find data.
struct TSearchRecord {
  QString Name;
  quint32 Attributes = 0;
  QDateTime CreationTime;   // UTC; invalid when the file system gave none
  QDateTime LastAccessTime; // UTC
  QDateTime LastWriteTime;  // UTC
  quint32 SizeHigh = 0;
  quint32 SizeLow = 0;
  quint64 Device = 0; // the file system the match lives on (walkers stay on one)
  // Only the name and the kind of file are known (a regular file, as its folder listed it): the
  // size, the times, the read-only bit and Device are still to be read from the file itself.
  bool Deferred = false;
  // The whole path (folder and name), when the walk has made it already; empty otherwise.
  QString Path;
};

// Reads the find data of one path without following a final symbolic link (see above).
// False when the path does not exist.
bool StatSearchRecord(const QString &path, TSearchRecord &record);

// Whether `name` matches the wildcard `mask` ("*.*" and "*" match every name).
bool MatchesMask(const QString &name, const QString &mask);

// One search, walked match by match. Not copyable; closes what it opened when destroyed.
class TFileSearch {
public:
  // Starts the search for `pattern`; Found() tells whether something matched. With `literal`
  // the name part is a name as it is written, "*" and "?" included, never a wildcard. With
  // `deferFileData`, regular files met in a wildcard listing are reported as their folder lists
  // them, without reading each file (TSearchRecord::Deferred): a walk then costs a listing of
  // its folders, not one look-up per file.
  explicit TFileSearch(const QString &pattern, bool literal = false, bool deferFileData = false);
  ~TFileSearch();
  TFileSearch(const TFileSearch &) = delete;
  TFileSearch &operator=(const TFileSearch &) = delete;

  // Whether there is a current match.
  bool Found() const { return m_found; }
  const TSearchRecord &Current() const { return m_current; }
  // Moves to the next match; false when there is none.
  bool Next();

private:
  struct Dir;
  std::unique_ptr<Dir> m_dir;
  QString m_mask;
  TSearchRecord m_current;
  bool m_found = false;
  bool m_deferFileData = false;
};

// The names in the folders that a list of file names (a playlist) points into. A folder named
// often enough is listed once, and its regular files are then found by name in that listing
// (Deferred, as a walk finds them), so that a long playlist costs a listing of its folders
// rather than one look-up per line. Everything else (links, folders, a folder that cannot be
// listed, a folder named only a few times) is left to the file system, as a literal search.
class TFolderNames {
public:
  enum class TLookup { FileSystem, Missing, Regular };
  // Looks `name` (no wildcard) up in `folder` (ending with "/"). Regular: `record` is filled.
  TLookup Find(const QString &folder, const QString &name, TSearchRecord &record);

  // How many times a folder is named before it is listed.
  static constexpr int kListAfter = 8;

private:
  struct Folder {
    int Asked = 0;
    bool Listed = false;
    std::vector<std::pair<std::string, unsigned char>> Names; // sorted; with each name's d_type
  };
  QHash<QString, Folder> m_folders;
};
