#!/usr/bin/env bash
# The layer check on small trees made here: a record that includes a feature
# header fails, naming the file and the include; the same tree without it
# passes; a folder the table does not place and a broken table fail; an
# allowed include stands; a feature including another feature fails unless its
# pair is allowed; a strategy including the client or Qt network/file headers
# fails.
set -uo pipefail

check="${1:?usage: check_layers_test.sh path/to/check-layers}"
source "$(dirname "${BASH_SOURCE[0]}")/check_test_lib.sh"

table="$work/ARCHITECTURE.md"
cat >"$table" <<'MD'
# Layout

## Layers

| layer | name | folders under app/ |
|---|---|---|
| 1 | utils | `utils` |
| 2 | records | `models` |
| 3 | client | `services/api` |
| 4 | services | `services` |
| 5 | strategies | `strategies` |
| 6 | features | `features` |
| 7 | app | `.` |

## Next section

| 1 | not a layer | `widgets` |
MD

tree="$work/app"
mkdir -p "$tree/utils" "$tree/models/user" "$tree/services/api" "$tree/services/user" "$tree/features/profile"
cat >"$tree/utils/text.h" <<'H'
#pragma once
#include <QString>
H
cat >"$tree/models/user/user_record.h" <<'H'
#pragma once
#include "utils/text.h"
#include "user_fields.h"
H
echo '#pragma once' >"$tree/models/user/user_fields.h"
cat >"$tree/services/api/client.h" <<'H'
#pragma once
#include "services/user/user_service.h"
H
cat >"$tree/services/user/user_service.h" <<'H'
#pragma once
#include "services/api/client.h"
#include "models/user/user_record.h"
#include "config/generated_constants.h"
H
cat >"$tree/features/profile/profile_screen.h" <<'H'
#pragma once
#include "services/user/user_service.h"
#include "profile_screen.moc"
H
cat >"$tree/main.cpp" <<'H'
#include "features/profile/profile_screen.h"
H

# services/api and services/user include each other: services/api is the
# lower layer, so its include of services/user points upwards.
expect "a client header including a service fails" 1 \
  'services/api/client.h: includes "services/user/user_service.h"' -- "$check" --table "$table" "$tree"
sed -i '/services\/user/d' "$tree/services/api/client.h"
expect "a tree whose includes point downwards passes" 0 -- "$check" --table "$table" "$tree"

printf '#include "features/profile/profile_screen.h"\n' >>"$tree/models/user/user_record.h"
expect "a record including a feature header fails, naming both" 1 \
  'models/user/user_record.h: includes "features/profile/profile_screen.h"' 'layer 2 (records)' 'layer 6 (features)' \
  -- "$check" --table "$table" "$tree"

printf -- '- allowed: `models/user/user_record.h` includes `features/profile/profile_screen.h`\n' >"$work/allow"
sed -i '/^| 7 |/r '"$work/allow" "$table"
expect "an allowed include stands" 0 -- "$check" --table "$table" "$tree"

# One feature including another's header fails, though both are one layer.
mkdir -p "$tree/features/orders"
printf '#pragma once\n#include "features/profile/profile_screen.h"\n#include "features/orders/order_row.h"\n' >"$tree/features/orders/orders_screen.h"
echo '#pragma once' >"$tree/features/orders/order_row.h"
expect "a feature including another feature's header fails" 1 \
  'features/orders/orders_screen.h: includes "features/profile/profile_screen.h"' 'a feature includes only its own files' \
  -- "$check" --table "$table" "$tree"
printf -- '- allowed: `features/orders/` includes `features/profile/`\n' >"$work/allow"
sed -i '/^| 7 |/r '"$work/allow" "$table"
expect "a folder allowance lets the feature pair stand" 0 -- "$check" --table "$table" "$tree"

# The strategies make no network or storage call, whatever their layer allows.
mkdir -p "$tree/strategies"
printf '#pragma once\n#include "services/api/client.h"\n' >"$tree/strategies/search.h"
printf '#include "strategies/search.h"\n#include <QNetworkAccessManager>\n#include <QFile>\n#include <QString>\n' >"$tree/strategies/search.cpp"
expect "a strategy reaching the client or Qt's network and file headers fails" 1 \
  'strategies/search.h: includes "services/api/client.h": the strategies make no network or storage call' \
  'strategies/search.cpp: includes "<QNetworkAccessManager>"' 'strategies/search.cpp: includes "<QFile>"' \
  -- "$check" --table "$table" "$tree"
if "$check" --table "$table" "$tree" 2>&1 | grep -qF '<QString>'; then fail "a plain Qt header of a strategy was refused"; fi
rm -r "$tree/strategies"

mkdir -p "$tree/widgets"
echo '#pragma once' >"$tree/widgets/button.h"
expect "a folder without a layer fails" 1 'widgets/button.h: its folder has no layer' -- "$check" --table "$table" "$tree"
rm -r "$tree/widgets"

printf '# Nothing here\n' >"$work/empty.md"
expect "a table without layer rows is refused" 2 'no layer rows' -- "$check" --table "$work/empty.md" "$tree"

finish
