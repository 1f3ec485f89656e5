#pragma once

// Work that survives a crash: while a map or its placements have changes that are not saved,
// the editor keeps a copy of them in a recovery folder (one file per running editor, replaced
// atomically). A normal end removes it; a file whose editor is gone is offered back at the
// next start.

#include "core/events/COrv.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QLockFile;

namespace orv {

class TSRCMapData;
class TSRCMapUndoList;

struct TRecoveryWork {
  std::filesystem::path File;    // the recovery file it was read from (empty when made here)
  std::filesystem::path MapFile; // the map's own name; empty for a map never saved
  std::filesystem::path EventFile;
  int64_t Time = 0; // seconds since 1970 (UTC) when it was kept
  bool MapChanged = false;
  bool UnitsChanged = false;
  std::string MapBytes; // the map file as a save would write it
  TOrvCreateCommandList Placements;
  // Held from the moment Orphans lists the file until this is destroyed: an editor started
  // meanwhile passes the file over, so that one piece of work is never restored twice.
  std::shared_ptr<QLockFile> Claim;
};

// The bytes a save writes for Map (trailing empty upper layers left out).
std::string MapFileBytes(const TSRCMapData &Map);

// Loads kept map bytes into View, as unsaved work when Unsaved; Scratch is a file name it may
// use for the read and removes. Throws as reading a map file does.
void LoadRecoveredMap(TSRCMapUndoList &View, const std::string &MapBytes,
                      const std::filesystem::path &Scratch, bool Unsaved = true);

class TRecoveryStore {
public:
  explicit TRecoveryStore(std::filesystem::path Folder);
  ~TRecoveryStore();
  TRecoveryStore(const TRecoveryStore &) = delete;
  TRecoveryStore &operator=(const TRecoveryStore &) = delete;

  const std::filesystem::path &Folder() const { return FFolder; }
  // This editor's recovery file (it exists only after Write).
  const std::filesystem::path &OwnFile() const { return FOwnFile; }
  // Replaces this editor's file with Work; throws EFCreateError when it cannot be written.
  // The folder and the file are for their owner only: the work may be unpublished.
  void Write(const TRecoveryWork &Work);
  // Removes this editor's file, if any.
  void Remove();

  // The files left by editors that are no longer running, newest first, each claimed for as
  // long as its work lives; files that do not read are passed over (and left where they
  // are). What an editor ended while restoring left behind (a scratch map, a lone lock) is
  // removed first.
  std::vector<std::unique_ptr<TRecoveryWork>> Orphans() const;
  // Removes a file Orphans listed.
  static void Discard(const std::filesystem::path &File);

  // The file's text, and reading it back (false when it is not a recovery file).
  static std::string Encode(const TRecoveryWork &Work);
  static bool Decode(std::string_view Bytes, TRecoveryWork &Work);

private:
  void TakeLock();
  void RemoveLeftovers() const;

  std::filesystem::path FFolder;
  std::filesystem::path FOwnFile;
  std::unique_ptr<QLockFile> FLock;
};

} // namespace orv
