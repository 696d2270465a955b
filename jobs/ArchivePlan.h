#pragma once
// Where each file of a job goes, from what the account's catalogue holds: the rules that keep a
// path, once saved, for good.
//   - An item whose address the catalogue holds whole is kept where it lies and not fetched
//     (a page, fetched on every run, is replaced where it lies).
//   - A catalogued file of the address that is missing or damaged is restored at its own path.
//   - Anything else gets the name a first run gives it, or, when that name is taken (a file of
//     another address, or one the user changed, lies there or is catalogued there), the next
//     numbered name, " (2)" and so on: nothing is ever written over a file that stands for
//     something else.
//   - A file of unknown origin at the first-run name (an earlier version saved it without a
//     record) may be the very file: the download then keeps it instead of a second copy.
// Plain data in, plain data out; the file system is only asked whether a name is free.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jobs/Catalogue.h"
#include "net/Download.h"
#include "text/ArchiveText.h"
#include "text/Text.h"

// One file a job wants in the archive.
struct WantedFile {
  Text source;            // the address; a page's article id
  std::string_view kind;  // kinds::
  Text owner;             // its article or album: such entries are preferred
  Text base;  // the full path a first run gives it, without extension ("D:\dl\旅行\IMG_00011")
  std::vector<Text> extensions;  // what may follow base: {".jpg"}, {".GIF", ".jpg"}
  bool refetch = false;          // fetched on every run (a page): replaced where it lies
};

struct PlannedFile {
  bool keep = false;  // lies whole on disk: nothing to fetch
  // keep, or inPlace: the full path of its catalogued file.
  Text path;
  // To fetch: the full path it goes to, without extension (one of the item's extensions follows).
  Text base;
  bool inPlace = false;  // replaces (restores) its own catalogued file at path
  bool renamed = false;  // numbered: its first-run name was taken
  // A file of unknown origin at its first-run name (full path), which may hold the same bytes.
  Text adopt;
};

class ArchivePlanner {
 public:
  // Plans against what the catalogue holds now; the catalogue must outlive the planner.
  explicit ArchivePlanner(const Catalogue& catalogue);

  // Plans items together: `order` is the order in which they ask for their names (all of them,
  // by index; empty: as given), and a numbered name never takes what another of them wants.
  std::vector<PlannedFile> Plan(const std::vector<WantedFile>& items,
                                const std::vector<std::size_t>& order = {});
  // Plans one more item after the others (nothing is known of what later ones will want).
  PlannedFile PlanOne(const WantedFile& item);
  // Owners (articles) whose items come later, one by one: a file of theirs is kept for them, not
  // given to an item of another owner that holds the same address, until they are Released.
  void Reserve(std::set<Text> owners) { reserved_ = std::move(owners); }
  void Release(const Text& owner) { reserved_.erase(owner); }

  // Whether a name (full path) is in use: catalogued (in any state) or a file lying on disk.
  bool Taken(const Text& fullPath) const;
  // The catalogued files of kinds that come from sources no item of this planner asked for;
  // `within` narrows them to those whose owner is among the given (empty: all).
  std::vector<const CatalogueEntry*> NotAskedFor(std::string_view kind,
                                                 const std::set<Text>& within) const;
  const std::vector<CatalogueEntry>& Entries() const { return entries_; }
  const Text& Folder() const { return catalogue_.Folder(); }

 private:
  // The best unclaimed entry that holds item's source, or -1; with ownOnly, only one of the item's
  // own owner.
  int Claim(const WantedFile& item, bool ownOnly);
  PlannedFile FromEntry(const WantedFile& item, const CatalogueEntry& entry) const;
  // Names one unclaimed item with the giver.
  PlannedFile Name(const WantedFile& item, NameGiver& giver);
  bool StemTaken(const Text& stem, const std::vector<Text>& extensions) const;

  const Catalogue& catalogue_;
  std::vector<CatalogueEntry> entries_;
  std::unordered_multimap<Text, std::size_t> bySource_;
  std::unordered_map<std::string, std::size_t> byPath_;
  std::vector<bool> claimed_;
  std::set<Text> asked_;    // sources asked for
  std::set<Text> adopted_;  // files of unknown origin already offered to an item
  std::set<Text> reserved_;
  std::unique_ptr<NameGiver> loose_;  // for PlanOne, made on its first item
};

// The path a fetch for plan asks for: its own file, or base + extension.
Text FetchTarget(const PlannedFile& plan, const Text& extension);
// Puts a body fetched for plan in place and enters it as from origin: over its own file, or at
// base + extension; but when plan.adopt holds the very same bytes, that file is kept and entered
// instead, and the body goes. On an engine worker.
Placement PlaceFetched(Catalogue& catalogue, const PlannedFile& plan, const Text& extension,
                       files::FileReplacement& file, const std::string& sha256, long long size,
                       const FileOrigin& origin);
// A download's placeLater for a body fetched for plan: put in place on the catalogue's own thread
// as PlaceFetched puts it, with the extension `extension` gives for the body's first bytes.
std::function<void(FinishedBody, std::function<void(Placement)>)> PlaceLaterAsPlanned(
    Catalogue& catalogue, PlannedFile plan, FileOrigin origin,
    std::function<Text(std::string_view head)> extension);
// A file of this machine (a video in the player's cache) copied into the archive as planned, as
// PlaceFetched puts a fetched one. Its bytes are streamed, never held whole.
Placement CopyIntoArchive(Catalogue& catalogue, const PlannedFile& plan, const Text& extension,
                          const Text& source, const FileOrigin& origin);
