/*
 * ArchivePlanner copies the catalogue's entries once and indexes them by path and by source;
 * claimed_ lets each entry go to at most one item. Plan hands out catalogued files in two passes,
 * first to items of the entry's own owner and then to any item. The items that are left get names
 * from a NameGiver that avoids taken stems and the names other items want. PlanOne does the same
 * for a single item, with one giver shared by every later call. The free functions turn a plan
 * into a target path and place the fetched or copied bytes through the Catalogue; when a file of
 * unknown origin holds the same digest, that file is entered instead.
 */
#include "jobs/ArchivePlan.h"

#include <algorithm>
#include <numeric>

#include "net/Checksum.h"
#include "platform/FileSystem.h"

namespace {

// The folder part of a full path (up to its last separator), or of an entry path.
std::string_view FolderPart(std::string_view path, char separator) {
  // With no separator the folder is empty, so every entry at the top of the account folder shares
  // the folder "".
  const std::size_t at = path.rfind(separator);
  return at == std::string_view::npos ? std::string_view() : path.substr(0, at);
}

// An entry path without its extension.
std::string_view StemOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder name: "a.b/c" has no extension and comes back
  // whole, while "a/c.jpg" gives "a/c".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return path;
  return path.substr(0, dot);
}

}  // namespace

ArchivePlanner::ArchivePlanner(const Catalogue& catalogue)
    : catalogue_(catalogue), entries_(catalogue.Entries()) {
  // claimed_ runs parallel to entries_. bySource_ is a multimap because several entries, in
  // different albums, may hold one address; entries with no source are never indexed there, so
  // they are never claimed.
  claimed_.assign(entries_.size(), false);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    byPath_.emplace(entries_[i].path, i);
    if (!entries_[i].source.empty()) bySource_.emplace(entries_[i].source, i);
  }
}

bool ArchivePlanner::Taken(const Text& fullPath) const {
  const std::string path = catalogue_.PathOf(fullPath);
  // PathOf is empty for a path outside the folder or one it cannot convert; then only the disk
  // decides.
  if (!path.empty() && byPath_.count(path)) return true;
  // A folder of that name is no file to keep: writing there fails, and is told.
  return files::FactsOf(fullPath).has_value();
}

bool ArchivePlanner::StemTaken(const Text& stem, const std::vector<Text>& extensions) const {
  for (const Text& extension : extensions)
    if (Taken(stem + extension)) return true;
  return false;
}

int ArchivePlanner::Claim(const WantedFile& item, bool ownOnly) {
  // The item needs at least one extension; the wanted stem and folder come from its first-run name
  // with the first one.
  const std::string wantedPath = catalogue_.PathOf(item.base + item.extensions.front());
  const std::string_view wantedStem = StemOf(wantedPath);
  const std::string_view wantedFolder = FolderPart(wantedPath, '/');
  int best = -1;
  int bestScore = -1;
  auto [from, to] = bySource_.equal_range(item.source);
  for (auto it = from; it != to; ++it) {
    const std::size_t i = it->second;
    const CatalogueEntry& e = entries_[i];
    // A claimed entry belongs to another item, and a Changed one is the user's file, which is
    // never written over.
    if (claimed_[i] || e.state == FileState::Changed) continue;
    const bool own = !item.owner.empty() && e.owner == item.owner;
    if (ownOnly && !own) continue;
    if (!own && reserved_.count(e.owner)) continue;
    // An entry of unknown kind, such as one imported from SHA256SUMS, may serve an item of any
    // kind.
    if (e.kind != item.kind && e.kind != kinds::kUnknown) continue;
    // A file of a kind the item cannot be (a video saved as .mp4 for one cached as .flv) is not
    // its file.
    const std::string_view extension = std::string_view(e.path).substr(StemOf(e.path).size());
    if (std::find(item.extensions.begin(), item.extensions.end(), extension) ==
        item.extensions.end())
      continue;
    // Its own file first: the article's or album's, the one of its first-run name, one in its
    // folder; a whole one before one to restore.
    int score = 0;
    // Example: an own, whole entry with the wanted stem in the wanted folder scores 8+4+2+1 = 15,
    // and a foreign whole one elsewhere scores 1. Scores start at 0 and bestScore at -1, so
    // entries_[best] is read only once best is set; a tie goes to the smaller path.
    if (own) score += 8;
    if (!wantedPath.empty() && StemOf(e.path) == wantedStem) score += 4;
    if (!wantedPath.empty() && FolderPart(e.path, '/') == wantedFolder) score += 2;
    if (e.state == FileState::Whole) score += 1;
    if (score > bestScore || (score == bestScore && e.path < entries_[best].path)) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  // Marking the winner keeps a later item of the same source from taking it too.
  if (best >= 0) claimed_[static_cast<std::size_t>(best)] = true;
  return best;
}

PlannedFile ArchivePlanner::FromEntry(const WantedFile& item, const CatalogueEntry& entry) const {
  PlannedFile plan;
  plan.path = catalogue_.FullPath(entry.path).value_or(Text());
  // A Damaged or Missing entry, or any entry of a refetched page, is fetched again over its own
  // path.
  plan.keep = entry.state == FileState::Whole && !item.refetch;
  if (!plan.keep) {
    plan.inPlace = true;
    // The recorded file keeps its extension (a picture saved as GIF stays GIF).
    const std::string_view stem = StemOf(entry.path);
    // The base drops the recorded extension's length from the full path, so "x/a.GIF" stays GIF
    // whatever extension the item lists first.
    plan.base = plan.path.substr(0, plan.path.size() - (entry.path.size() - stem.size()));
  }
  return plan;
}

PlannedFile ArchivePlanner::Name(const WantedFile& item, NameGiver& giver) {
  PlannedFile plan;
  plan.base = giver.Give(item.base, Text());
  plan.renamed = plan.base != item.base;
  // A name that was not numbered is the first-run name itself, so there is nothing to adopt.
  if (!plan.renamed) return plan;
  // What lies at the first-run name without a known origin may be this very file.
  for (const Text& extension : item.extensions) {
    const Text there = item.base + extension;
    // Each file is offered to one item only, and a name with nothing on disk has nothing to offer.
    if (adopted_.count(there) || !files::FactsOf(there)) continue;
    const auto entry = byPath_.find(catalogue_.PathOf(there));
    const bool unknown =
        entry == byPath_.end() || (entries_[entry->second].source.empty() &&
                                   entries_[entry->second].kind == kinds::kUnknown &&
                                   entries_[entry->second].state == FileState::Whole);
    // Only a file with no catalogue entry, or an entry with no source, of unknown kind and Whole
    // (as Import enters SHA256SUMS lines), may be adopted.
    if (!unknown) continue;
    adopted_.insert(there);
    plan.adopt = there;
    break;
  }
  return plan;
}

std::vector<PlannedFile> ArchivePlanner::Plan(const std::vector<WantedFile>& items,
                                              const std::vector<std::size_t>& order) {
  std::vector<std::size_t> asking = order;
  if (asking.empty()) {
    // An empty order means the items ask in index order 0, 1, 2, and so on.
    asking.resize(items.size());
    std::iota(asking.begin(), asking.end(), 0);
  }
  std::vector<PlannedFile> plans(items.size());
  std::vector<bool> claimed(items.size(), false);
  // Every item's own file first (its album's, its article's), then what is left of the address
  // elsewhere: a photo moved to another album keeps its file, and takes none from a photo that
  // stayed.
  for (const bool ownOnly : {true, false}) {
    for (std::size_t i : asking) {
      // Every source is recorded, including those later given fresh names, so NotAskedFor leaves
      // them out.
      asked_.insert(items[i].source);
      if (claimed[i]) continue;
      const int entry = Claim(items[i], ownOnly);
      if (entry < 0) continue;
      plans[i] = FromEntry(items[i], entries_[static_cast<std::size_t>(entry)]);
      claimed[i] = true;
    }
  }
  // With no items there is no first item to take extensions from.
  if (items.empty()) return plans;
  std::vector<Text> wanted;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!claimed[i]) wanted.push_back(items[i].base);
  // Every item's stem is checked against the first item's extensions.
  const std::vector<Text> extensions = items.front().extensions;
  NameGiver giver(wanted, [this, extensions](const Text& stem) {
    return StemTaken(stem, extensions);
  });
  // Names are handed out in the order the items ask.
  for (std::size_t i : asking)
    if (!claimed[i]) plans[i] = Name(items[i], giver);
  return plans;
}

PlannedFile ArchivePlanner::PlanOne(const WantedFile& item) {
  asked_.insert(item.source);
  // One lone item may take any owner's entry; reservations still hold others back.
  if (const int entry = Claim(item, false); entry >= 0)
    return FromEntry(item, entries_[static_cast<std::size_t>(entry)]);
  if (!loose_) {
    // The shared giver keeps the extensions of the first item that needed a name, and knows no
    // names wanted by others.
    const std::vector<Text> extensions = item.extensions;
    loose_ = std::make_unique<NameGiver>(std::vector<Text>(), [this, extensions](const Text& stem) {
      return StemTaken(stem, extensions);
    });
  }
  return Name(item, *loose_);
}

std::vector<const CatalogueEntry*> ArchivePlanner::NotAskedFor(std::string_view kind,
                                                               const std::set<Text>& within) const {
  std::vector<const CatalogueEntry*> kept;
  for (const CatalogueEntry& e : entries_) {
    // Entries of other kinds, of unknown origin, and Missing ones are left out.
    if (e.kind != kind || e.source.empty() || e.state == FileState::Missing) continue;
    if (asked_.count(e.source)) continue;
    if (!within.empty() && !within.count(e.owner)) continue;
    kept.push_back(&e);
  }
  return kept;
}

Text FetchTarget(const PlannedFile& plan, const Text& extension) {
  // In place, the catalogued path is used whatever extension the body has.
  return plan.inPlace ? plan.path : plan.base + extension;
}

Placement PlaceFetched(Catalogue& catalogue, const PlannedFile& plan, const Text& extension,
                       files::FileReplacement& file, const std::string& sha256, long long size,
                       const FileOrigin& origin) {
  if (!plan.adopt.empty()) {
    const std::optional<FileDigest> there = DigestOfFile(plan.adopt);
    // Only the same digest and size count as the same file; then the fetched temporary is dropped
    // and the lying file is entered.
    if (there && there->sha256 == sha256 && there->size == size) {
      file.Discard();
      return {catalogue.EnterAsItLies(plan.adopt, origin), plan.adopt};
    }
  }
  const Text path = FetchTarget(plan, extension);
  return {catalogue.Place(file, path, origin, sha256, size), path};
}

Placement CopyIntoArchive(Catalogue& catalogue, const PlannedFile& plan, const Text& extension,
                          const Text& source, const FileOrigin& origin) {
  files::FileReplacement file(FetchTarget(plan, extension));
  Sha256 hash;
  long long size = 0;
  // The hash and size grow piece by piece as each piece is written, so the whole file is never
  // held in memory.
  const bool read = files::ReadPieces(source, [&](std::string_view piece) {
    hash.Add(piece);
    size += static_cast<long long>(piece.size());
    return file.Write(piece);
  });
  // The write status is checked before the read result, so a write failure reports its own reason.
  if (!file.Status()) return {file.Status(), Text()};
  if (!read) {
    file.Discard();
    return {{false, "无法读取缓存的视频文件"}, Text()};
  }
  return PlaceFetched(catalogue, plan, extension, file, hash.Hex(), size, origin);
}

std::function<void(FinishedBody, std::function<void(Placement)>)> PlaceLaterAsPlanned(
    Catalogue& catalogue, PlannedFile plan, FileOrigin origin,
    std::function<Text(std::string_view head)> extension) {
  // The catalogue is captured by reference and must outlive the returned function; plan and origin
  // are copied into each inner call.
  return [&catalogue, plan = std::move(plan), origin = std::move(origin),
          extension = std::move(extension)](FinishedBody body,
                                            std::function<void(Placement)> placed) {
    catalogue.PlaceLater(
        std::move(body),
        [&catalogue, plan, origin, extension](files::FileReplacement& file, std::string_view head,
                                              const std::string& sha256, long long size) {
          // The extension is chosen only when the body is placed, from its first bytes, on the
          // catalogue's placing thread.
          return PlaceFetched(catalogue, plan, extension(head), file, sha256, size, origin);
        },
        std::move(placed));
  };
}
