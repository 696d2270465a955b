/*
 * Runs a Chromium found on the machine headless on one address, with a fresh temporary profile and
 * fixed switches, and hands back its standard output; the three public calls differ only in the
 * switches they add. The DOM dump and screenshot pass the address straight through. The page view
 * writes a probe page into the folder, replacing its PAGES placeholder with a JSON array of the
 * escaped page paths. The probe's results come back percent-encoded inside a pre element of the
 * dumped DOM, and are cut out and parsed into one ChromiumPageView per asked page.
 */
#include "support/HeadlessChromium.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace {

// Runs Chromium on `url` with `extra` switches; its standard output, or nothing when it did not
// end well within a minute.
std::optional<QByteArray> Run(const QUrl& url, QSize window, const QStringList& extra) {
  const QString program = ChromiumProgram();
  // The profile folder is removed when Run returns, after Chromium has ended, so no state carries
  // from one run to the next.
  QTemporaryDir profile;
  if (program.isEmpty() || !profile.isValid()) return std::nullopt;
  QStringList arguments = {
      QStringLiteral("--headless"),
      QStringLiteral("--no-sandbox"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--disable-quic"),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--disable-sync"),
      QStringLiteral("--disable-dev-shm-usage"),
      QStringLiteral("--hide-scrollbars"),
      QStringLiteral("--user-data-dir=") + profile.path(),
      QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height())};
  // The caller's switches come before the address, which stays the last argument.
  arguments << extra << url.toString(QUrl::FullyEncoded);
  QProcess chromium;
  chromium.setProcessChannelMode(QProcess::SeparateChannels);
  chromium.start(program, arguments);
  // On a timeout the process is killed and waited for, so the QProcess is not destroyed while
  // Chromium still runs.
  if (!chromium.waitForFinished(60000)) {
    chromium.kill();
    chromium.waitForFinished();
    return std::nullopt;
  }
  // A crash or a nonzero exit code counts as failure even when some output was written.
  if (chromium.exitStatus() != QProcess::NormalExit || chromium.exitCode() != 0)
    return std::nullopt;
  return chromium.readAllStandardOutput();
}

}  // namespace

QString ChromiumProgram() {
  // The fixed path wins over a PATH search; findExecutable gives an empty string when nothing is
  // found, which Run treats as failure.
  if (QFileInfo(QStringLiteral("/usr/bin/chromium")).isExecutable())
    return QStringLiteral("/usr/bin/chromium");
  return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

QString ChromiumDumpDom(const QUrl& url, int budgetMs, QSize window) {
  const auto out =
      Run(url, window,
          {QStringLiteral("--virtual-time-budget=%1").arg(budgetMs), QStringLiteral("--dump-dom")});
  return out ? QString::fromUtf8(*out) : QString();
}

bool ChromiumScreenshot(const QUrl& url, const QString& png, QSize window) {
  // Removing the old file first keeps a PNG from an earlier run from passing the size check below.
  QFile::remove(png);
  const auto out =
      Run(url, window,
          {QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--screenshot=") + png});
  return out && QFileInfo(png).size() > 0;
}

namespace {

// Opens every page in turn in a frame (the probe lies beside the pages, so file access between
// them is allowed with --allow-file-access-from-files) and writes what it saw, escaped, into the
// probe page's DOM.
constexpr char kViewProbe[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<script>
(async () => {
  const results = [];
  for (const page of PAGES) {
    const frame = document.createElement('iframe');
    frame.style.width = '800px';
    frame.style.height = '600px';
    const loaded = new Promise(done => { frame.onload = done; });
    frame.src = page;
    document.body.appendChild(frame);
    await loaded;
    let doc = null;
    try { doc = frame.contentDocument; } catch (e) {}
    if (!doc || !doc.documentElement) {
      results.push({page, opened: false});
    } else {
      const cases = {};
      for (const e of doc.querySelectorAll('[id^="case-"]')) cases[e.id] = e.innerText;
      results.push({page, opened: true, text: doc.documentElement.innerText,
                    pictures: [...doc.images].map(i => ({src: i.src,
                                                         loaded: i.complete && i.naturalWidth > 0})),
                    links: [...doc.links].map(l => l.href), cases});
    }
    frame.remove();
  }
  const out = document.createElement('pre');
  out.id = 'probe';
  out.textContent = encodeURIComponent(JSON.stringify(results));
  document.body.appendChild(out);
})();
</script></body></html>
)";

}  // namespace

std::optional<std::vector<ChromiumPageView>> ChromiumViewPages(const QString& folder,
                                                               const QStringList& pages) {
  QJsonArray addresses;
  for (const QString& page : pages) {
    QStringList parts;
    // Each segment is encoded on its own so that the slashes stay separators: "a b/c#.html"
    // becomes "a%20b/c%23.html".
    for (const QString& part : page.split('/'))
      parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    addresses.append(parts.join('/'));
  }
  QByteArray probe(kViewProbe);
  // The compact JSON array is also a valid script literal, so it stands in for PAGES in the
  // probe's loop.
  probe.replace("PAGES", QJsonDocument(addresses).toJson(QJsonDocument::Compact));
  const QString probePath = folder + QStringLiteral("/__chromium_probe.html");
  {
    QFile file(probePath);
    // A short write counts as failure, since a cut-off probe could not run.
    if (!file.open(QIODevice::WriteOnly) || file.write(probe) != probe.size()) return std::nullopt;
  }
  const auto out =
      Run(QUrl::fromLocalFile(probePath), QSize(1000, 800),
          {QStringLiteral("--allow-file-access-from-files"),
           QStringLiteral("--virtual-time-budget=60000"), QStringLiteral("--dump-dom")});
  // The probe is removed whether or not Chromium succeeded, so it is never left among the pages.
  QFile::remove(probePath);
  if (!out) return std::nullopt;
  const int from = out->indexOf("<pre id=\"probe\">");
  const int to = out->indexOf("</pre>", from);
  if (from < 0 || to < 0) return std::nullopt;
  // 16 is the length of the opening tag, so only the escaped text between the tags remains.
  const QByteArray escaped = out->mid(from + 16, to - from - 16);
  const QJsonArray results =
      QJsonDocument::fromJson(QByteArray::fromPercentEncoding(escaped)).array();
  std::vector<ChromiumPageView> views;
  for (const QJsonValue& value : results) {
    const QJsonObject r = value.toObject();
    ChromiumPageView view;
    // Results are matched to pages by position, since the probe pushes them in PAGES order.
    view.page = pages.value(static_cast<int>(views.size()));
    view.opened = r["opened"].toBool();
    view.innerText = r["text"].toString();
    for (const QJsonValue& p : r["pictures"].toArray())
      view.pictures.emplace_back(QUrl::fromEncoded(p["src"].toString().toUtf8()),
                                 p["loaded"].toBool());
    for (const QJsonValue& l : r["links"].toArray())
      view.links.push_back(QUrl::fromEncoded(l.toString().toUtf8()));
    const QJsonObject cases = r["cases"].toObject();
    for (auto it = cases.begin(); it != cases.end(); ++it)
      view.cases.insert(it.key(), it.value().toString());
    views.push_back(std::move(view));
  }
  // A count that differs from the pages asked for, as after unparsable output, is reported as
  // failure.
  if (views.size() != static_cast<std::size_t>(pages.size())) return std::nullopt;
  return views;
}
