# bash completion for orv
_orv() {
  local cur prev words cword
  _init_completion || return
  local commands="check convert edit events genres info render"
  local common="-h --help --help-all -v --version"
  if [ "$cword" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$commands $common --verbose" -- "$cur"))
    return
  fi
  case $prev in
  --src | --game)
    _filedir -d
    return
    ;;
  -o | --output)
    _filedir png
    return
    ;;
  --units)
    _filedir eve
    return
    ;;
  --mode)
    COMPREPLY=($(compgen -W "show dark hide" -- "$cur"))
    return
    ;;
  --layer | --zoom | --scene | --map)
    return
    ;;
  esac
  local options
  case ${words[1]} in
  check) options="--json --src" ;;
  convert) options="--old --layered" ;;
  edit) options="--src --game --force" ;;
  genres) options="--json --src --game" ;;
  info) options="--json" ;;
  render) options="--src --game --layer --mode --zoom --smooth -o --output --units --scene" ;;
  events)
    if [ "$cword" -eq 2 ]; then
      COMPREPLY=($(compgen -W "read write $common" -- "$cur"))
      return
    fi
    case ${words[2]} in
    read) options="--json --text --map" ;;
    write) options="--src --placements" ;;
    esac
    ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options $common" -- "$cur"))
    return
  fi
  case ${words[1]} in
  info | convert | render | edit) _filedir map ;;
  *) _filedir ;;
  esac
} && complete -F _orv orv
