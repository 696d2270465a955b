/*
 * Turns the argument texts into a CliOptions value without a process. ParseArguments scans each
 * argument once and returns at once for help, version or an unknown option. It then checks the two
 * operands and builds the part list from kAllParts. PartOption supplies the option texts that the
 * scan matches against, so the options accepted and the options printed come from the same switch.
 * Every failure comes back as a BadUsage value with one line of error text, never as an exception.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <array>

namespace {

// This array fixes the running order: parts are pushed in this order whatever order the options
// came in, so "--photos --blog" still runs the blog first.
constexpr std::array<BackupPart, 5> kAllParts = {
    BackupPart::Blog, BackupPart::Text, BackupPart::Ebook, BackupPart::Photos, BackupPart::Videos};

CliOptions Bad(std::string error) {
  CliOptions options;
  options.action = CliOptions::Action::BadUsage;
  options.error = std::move(error);
  return options;
}

// An empty text is not all digits, so an empty QQ operand is refused; only ASCII 0 to 9 pass.
bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string PartOption(BackupPart part) {
  switch (part) {
    case BackupPart::Blog: return "--blog";
    case BackupPart::Text: return "--text";
    case BackupPart::Ebook: return "--ebook";
    case BackupPart::Photos: return "--photos";
    case BackupPart::Videos: return "--videos";
  }
  // Reached only for a value outside the enum, which gives an empty text.
  return {};
}

std::string PartTitle(BackupPart part) {
  switch (part) {
    case BackupPart::Blog: return "日志";
    case BackupPart::Text: return "文本";
    case BackupPart::Ebook: return "电子书";
    case BackupPart::Photos: return "相册";
    case BackupPart::Videos: return "视频";
  }
  return {};
}

CliOptions ParseArguments(const std::vector<std::string>& args) {
  std::vector<bool> chosen(kAllParts.size(), false);
  std::vector<std::string> operands;
  bool json = false;
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    // A lone "-" counts as an operand, as does anything after "--", so a folder named "-" or
    // "--json" can be given after "--".
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // Help and version win over bad operands, but an unknown option earlier in the list has
    // already returned BadUsage.
    if (arg == "--help" || arg == "-h") {
      CliOptions help;
      help.action = CliOptions::Action::Help;
      return help;
    }
    if (arg == "--version") {
      CliOptions version;
      version.action = CliOptions::Action::Version;
      return version;
    }
    if (arg == "--json") {
      json = true;
      continue;
    }
    bool known = false;
    // The indexes of chosen mirror kAllParts, and a repeated option sets the same flag again, so
    // each part appears once.
    for (std::size_t k = 0; k < kAllParts.size(); ++k) {
      if (arg == PartOption(kAllParts[k])) {
        chosen[k] = true;
        known = true;
      }
    }
    if (!known) return Bad("未知的选项：" + arg + "（qzone-backup --help 列出所有选项）");
  }
  // The operands are counted only after the scan, so "--json 12345" is told a parameter is
  // missing.
  if (operands.size() != 2)
    return Bad(operands.size() < 2 ? "缺少参数：用法 qzone-backup [选项] QQ号码 保存目录"
                                   : "参数过多：用法 qzone-backup [选项] QQ号码 保存目录");
  if (!AllDigits(operands[0])) return Bad("QQ号码只能由数字组成：" + operands[0]);
  if (operands[1].empty()) return Bad("保存目录不能为空");

  CliOptions options;
  options.action = CliOptions::Action::Run;
  options.qq = operands[0];
  options.folder = operands[1];
  options.json = json;
  // With no part named, all five are taken in kAllParts order; "--text 123 dir" yields Text alone.
  const bool none = std::none_of(chosen.begin(), chosen.end(), [](bool b) { return b; });
  for (std::size_t k = 0; k < kAllParts.size(); ++k)
    if (none || chosen[k]) options.parts.push_back(kAllParts[k]);
  return options;
}

std::string HelpText() {
  return "用法：qzone-backup [选项] QQ号码 保存目录\n"
         "把一个QQ空间（须对所有人开放）的内容备份到 保存目录/QQ号码，不需要窗口。\n"
         "再次运行只下载目录中还没有的图片、相片和视频。\n"
         "\n"
         "选项（不指定时依次执行全部五项）：\n"
         "  --blog      列出并下载全部日志及其图片，写入 目录.html\n"
         "  --text      日志的文本副本（txt 目录）\n"
         "  --ebook     日志的电子书（CHM 和 EPUB）\n"
         "  --photos    全部相册的相片，写入 相册目录.html\n"
         "  --videos    日志中的视频，保存到 视频 目录\n"
         "  --json      结束时输出机器可读的 JSON 摘要\n"
         "  --help      显示本帮助\n"
         "  --version   显示版本\n"
         "\n"
         "退出状态：0 全部保存；1 部分项目失败（摘要列出每一项及原因）；2 用法或输入错误；\n"
         "3 空间未对所有人开放或没有内容；130/143 被 Ctrl-C 或 SIGTERM 停止。\n"
         "代理取自环境变量 http_proxy、https_proxy、all_proxy 和 no_proxy。\n";
}

std::string VersionText() { return std::string("qzone-backup ") + QZ_VERSION + "\n"; }
