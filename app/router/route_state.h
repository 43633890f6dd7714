#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tarvolo {

// What the router knows about the location a page is built for: the location
// (path and query) after every redirect, the matched route, the decoded path
// parameters, the query and the extra value that the navigation carried.
struct RouteState {
  QString location;        // "/etf/SPY?portfolioId=p1"
  QString path;            // "/etf/SPY"
  QString name;            // route name ("etfDetails"); empty for the error page
  QString pathPattern;     // the route's path ("/etf/:ticker")
  QVariantMap pathParameters;   // decoded texts
  QVariantMap queryParameters;  // decoded texts
  QVariant extra;
  QString pageKey;         // unique per page
  QString error;           // why the error page is shown; empty otherwise
  bool canGoBack = false;  // the page will have another page below it

  QString pathParameter(const QString &key) const { return pathParameters.value(key).toString(); }
  QString queryParameter(const QString &key) const { return queryParameters.value(key).toString(); }
  // The extra value as a map from text to values; empty when it is none.
  QVariantMap extraMap() const;
  bool extraIsMap() const;
};

}  // namespace tarvolo
