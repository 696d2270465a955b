#pragma once
// Reading an EPUB back as its readers do: the zip through libzip, the XML through libxml2's XML
// parser (strict: what it refuses, a reader refuses), and epubcheck, the reference checker.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace epub_test {

struct ZipEntry {
  std::string name;
  std::string bytes;
  int method = -1;  // ZIP_CM_STORE, ZIP_CM_DEFLATE
};

// Every entry in zip order; nothing when libzip cannot open the bytes.
inline std::optional<std::vector<ZipEntry>> ReadZip(const std::string& zipped) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(zipped.data(), zipped.size(), 0, &error);
  if (!source) return std::nullopt;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    zip_source_free(source);
    return std::nullopt;
  }
  std::vector<ZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    ZipEntry entry{st.name, std::string(st.size, '\0'), st.comp_method};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (!file || zip_fread(file, entry.bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
      entry.bytes = "(unreadable)";
    if (file) zip_fclose(file);
    entries.push_back(std::move(entry));
  }
  zip_close(archive);
  return entries;
}

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the bytes are well-formed XML (namespaces and all); the parser's first complaint
// otherwise.
inline std::string XmlProblem(const std::string& xml) {
  xmlResetLastError();
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  std::string problem;
  if (!doc) {
    const xmlError* e = xmlGetLastError();
    problem = e && e->message ? e->message : "not XML";
  }
  xmlFreeDoc(doc);
  return problem;
}

// The values of every href= and src= attribute, in order.
inline std::vector<std::string> References(const std::string& xml) {
  static const std::regex attribute("\\s(?:href|src)=\"([^\"]*)\"");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), attribute);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

// The page's pictures (img src), in order.
inline std::vector<std::string> Pictures(const std::string& xml) {
  static const std::regex img("<img[^>]*\\ssrc=\"([^\"]*)\"");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), img); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1].str());
  return found;
}

// The jar of Debian's epubcheck; empty when it is not installed (the package's own launcher
// needs binfmt_misc, which a container may lack, so java runs the jar).
inline std::string EpubcheckJar() {
  for (const char* jar : {"/usr/share/java/epubcheck.jar"})
    if (std::filesystem::exists(jar) && std::system("java -version >/dev/null 2>&1") == 0)
      return jar;
  return {};
}

struct EpubcheckResult {
  int status = -1;
  std::string output;
  // "No errors or warnings detected." and nothing marked ERROR, FATAL or WARNING.
  bool Clean() const {
    return status == 0 && output.find("No errors or warnings detected") != std::string::npos &&
           output.find("ERROR(") == std::string::npos &&
           output.find("FATAL(") == std::string::npos &&
           output.find("WARNING(") == std::string::npos;
  }
};

inline EpubcheckResult RunEpubcheck(const std::filesystem::path& book) {
  EpubcheckResult result;
  const std::string command = "java -jar '" + EpubcheckJar() + "' '" + book.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#define SKIP_WITHOUT_EPUBCHECK()                                                               \
  if (epub_test::EpubcheckJar().empty())                                                       \
  GTEST_SKIP() << "epubcheck is not installed (scripts/install-deps.sh installs it with java)" \
                  ": the EPUB is not checked against the reference checker"

}  // namespace epub_test
