# bash completion for zemctl: subcommands, options, and the IDs and DLOADs there are.
_zemctl() {
  local cur prev words cword
  _init_completion || return
  local home=() i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == --home ]] && home=(--home "${words[i + 1]}")
  done
  local group="" command=""
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --home) ((i++)) ;;
      id | dload | check) [[ -z $group ]] && group=${words[i]} ;;
      -*) ;;
      *) [[ -n $group && -z $command ]] && command=${words[i]} ;;
    esac
  done
  case $prev in
    --home) _filedir -d; return ;;
    --passwords-from) _filedir; return ;;
    --inventory)
      # Only id set can take the inventory away.
      local kinds="dos os2"
      [[ "$group $command" == "id set" ]] && kinds+=" none"
      COMPREPLY=($(compgen -W "$kinds" -- "$cur"))
      return ;;
    --dload | --add-dload | --remove-dload)
      COMPREPLY=($(compgen -W "$("${words[0]}" "${home[@]}" dload list 2>/dev/null)" -- "${cur^^}"))
      return ;;
    --log | --before | --after) return ;;
  esac
  local opts
  case "$group $command" in
    " ") opts="id dload check --home --help --version" ;;
    "id ") opts="list show create set export import --help" ;;
    "dload ") opts="list show --help" ;;
    "check ") opts="--json --help" ;;
    "id list" | "dload list") opts="--long --json --help" ;;
    "id show") opts="--json --help" ;;
    "dload show") opts="--json --help" ;;
    "id create") opts="--log --passwords-from --inventory --before --dload --after --replace --help" ;;
    "id set") opts="--log --passwords-from --inventory --add-dload --remove-dload --before --no-before --after --no-after --force --help" ;;
    "id export") opts="--help" ;;
    "id import") opts="--replace --dry-run --help"; [[ $cur != -* ]] && { _filedir; return; } ;;
  esac
  if [[ $cur != -* ]]; then
    case "$group $command" in
      "id show" | "id set" | "id export")
        COMPREPLY=($(compgen -W "$("${words[0]}" "${home[@]}" id list 2>/dev/null)" -- "${cur^^}"))
        return ;;
      "dload show")
        COMPREPLY=($(compgen -W "$("${words[0]}" "${home[@]}" dload list 2>/dev/null)" -- "${cur^^}"))
        return ;;
    esac
  fi
  COMPREPLY=($(compgen -W "$opts" -- "$cur"))
}
complete -F _zemctl zemctl
