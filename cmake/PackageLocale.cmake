# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the archiver takes file names
# through the locale of the process, which must know UTF-8 for the demo's Japanese names.
set(ENV{LC_ALL} C.UTF-8)
