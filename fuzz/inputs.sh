# The stored inputs of a fuzz target, one file name a line, for fuzz/run and fuzz/replay
# (sourced; run from the root of the tree).
#   seeds TARGET    real files of the kind the target reads (fails when one is missing), the
#                   made ones in fuzz/seeds/TARGET/, and every past finding
#   stored TARGET   the seeds and the target's kept corpus, fuzz/corpus/TARGET/

seeds() {
  local demo=demo fixtures=tests/fixtures
  case $1 in
  fuzz_map_file) ls "$demo"/Scenario/maps/*.map "$fixtures"/maps/* ;;
  fuzz_terrain_list) ls "$demo"/SRC/Data/System/Terrain.txt "$demo"/Scenario/Data/System/Terrain.txt ;;
  fuzz_unit_list) ls "$demo"/Scenario/Data/Unit.txt "$demo"/Scenario/Data/Robot.txt "$demo"/Scenario/Data/*/robot.txt ;;
  fuzz_pilot_list) ls "$demo"/Scenario/Data/Pilot.txt "$demo"/Scenario/Data/*/Pilot.txt ;;
  fuzz_item_list) ls "$demo"/Scenario/Data/Item.txt ;;
  fuzz_select_config) ls "$demo"/SRC/Bitmap/Map/*/SelectConfig.txt ;;
  fuzz_event_file) ls "$demo"/Scenario/*.eve "$fixtures"/events/*.eve ;;
  fuzz_sjis) ls "$demo"/Scenario/Data/Pilot.txt ;;
  fuzz_chip_picture) ls "$demo"/SRC/Bitmap/Map/plain/plain0000.bmp "$demo"/SRC/Bitmap/Map/*/road0000.bmp \
    "$demo"/Scenario/Bitmap/Pilot/kei.bmp ;;
  esac || return 1
  local folder
  for folder in "fuzz/seeds/$1" "tests/fixtures/fuzz/$1"; do
    if [ -d "$folder" ]; then
      find "$folder" -type f | sort
    fi
  done
}

stored() {
  seeds "$1" || return 1
  if [ -d "fuzz/corpus/$1" ]; then
    find "fuzz/corpus/$1" -type f | sort
  fi
}
