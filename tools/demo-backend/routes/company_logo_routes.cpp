/*
 * Gives the generated companies logos without an outside image host. URLs on the generator's host
 * are rewritten to the backend's own path, and the route on that path draws the PNG when it is
 * asked for. No picture is stored: it follows from the file name alone.
 */
#include "routes/company_logo_routes.h"

#include "demo_backend.h"
#include "route_registry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>

namespace tarvolo::demo {

namespace {

const QString kGeneratorHost = QStringLiteral("https://images.example/");
constexpr int kSide = 64;

// FNV-1a: the same picture for a ticker in every run (qHash is seeded per process).
std::uint32_t stableHash(const QString &text) {
  std::uint32_t h = 2166136261u;
  for (const QChar c : text) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  return h;
}

// Leaves the row as it is when the key is absent, not text or on another host. Only the host part
// is replaced, so a URL ending in "ABC.png" keeps that name under "/media/logos/".
void pointAt(Json &row, const char *key, const QString &base) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return;
  const QString url = QString::fromStdString(it->get<std::string>());
  if (!url.startsWith(kGeneratorHost)) return;
  *it = (base + QStringLiteral("/media/logos/") + url.mid(kGeneratorHost.size())).toStdString();
}

}  // namespace

void pointLogosAtBackend(Json &row, const DemoBackend &backend) {
  if (!row.is_object()) return;
  const QString base = backend.baseUrl();
  pointAt(row, "logoUrl", base);
  pointAt(row, "image", base);
}

QByteArray demoCompanyLogo(const QString &ticker) {
  // Upper-casing first makes "abc" and "ABC" draw the same logo.
  const std::uint32_t h = stableHash(ticker.toUpper());
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Different parts of the hash pick the colours and the shape. For h = 1000 the base hue is 280
  // and its saturation 151, the mark's hue is 2 + 180 = 182, and the shape is 62 % 4 = 2, the
  // rounded square.
  const QColor base = QColor::fromHsv(int(h % 360), 150 + int((h >> 9) % 80), 200);
  const QColor mark = QColor::fromHsv(int((h / 360 + 180) % 360), 60, 250);
  p.setPen(Qt::NoPen);
  p.setBrush(base);
  p.drawRoundedRect(QRectF(2, 2, kSide - 4, kSide - 4), 14, 14);
  p.setBrush(mark);
  switch ((h >> 4) % 4) {
    case 0:
      p.drawEllipse(QPointF(kSide / 2.0, kSide / 2.0), 16, 16);
      break;
    case 1: {
      QPainterPath triangle;
      triangle.moveTo(kSide / 2.0, 14);
      triangle.lineTo(kSide - 14, kSide - 16);
      triangle.lineTo(14, kSide - 16);
      triangle.closeSubpath();
      p.drawPath(triangle);
      break;
    }
    case 2:
      p.drawRoundedRect(QRectF(18, 18, kSide - 36, kSide - 36), 6, 6);
      break;
    default:
      p.drawRect(QRectF(14, 26, kSide - 28, 12));
      p.drawRect(QRectF(26, 14, 12, kSide - 28));
      break;
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The logos of the generated companies.
TARVOLO_DEMO_ROUTES(company_logos) {
  backend.rawRoute(QStringLiteral("/media/logos/:file"), Method::Get, [](const QHttpServerRequest &, const RouteArgs &args) {
    QString file = args.value(QStringLiteral("file"));
    // Leaves 1 to 20 characters before ".png". The name is not looked up, so an unlisted ticker
    // gets a logo as well.
    if (!file.endsWith(QLatin1String(".png")) || file.size() <= 4 || file.size() > 24)
      return DemoBackend::raw("not found", "text/plain", StatusCode::NotFound);
    file.chop(4);
    return DemoBackend::raw(demoCompanyLogo(file), "image/png");
  });
}

}  // namespace tarvolo::demo
