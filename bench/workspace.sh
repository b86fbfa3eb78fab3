# Sourced by the benchmark scripts: a throw-away working folder with the delivered data files and
# user folders of its own, so a run never touches the user's report folder or recent list.
# Expects $build (the build folder); leaves the shell in the working folder.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cp "$build"/PFFflowlevel.ini "$build"/PFFDenLOS.ini "$build"/Orq.gif "$build"/orq_logo_s.gif "$work"/
cd "$work"
