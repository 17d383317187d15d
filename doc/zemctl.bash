# bash completion for zemctl: subcommands, options, and the IDs and DLOADs there are.
_zemctl() {
  local cur prev words cword
  _init_completion || return
  local home=() i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == --home ]] && home=(--home "${words[i + 1]}")
  done
  local group="" command="" positionals=0
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --home | --log | --passwords-from | --inventory | --before | --after | --dload | \
        --add-dload | --remove-dload) ((i++)) ;;
      -*) ;;
      *)
        if [[ -z $group ]]; then
          group=${words[i]}
        elif [[ -z $command && $group != check ]]; then
          command=${words[i]}
        else
          ((positionals++))
        fi
        ;;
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
  local writing="--dry-run --show-passwords --json --help" opts
  case "$group $command" in
    " ") opts="id dload check --home --help --version" ;;
    "id ") opts="list show create set copy rename delete export import --help" ;;
    "dload ") opts="list show refresh --help" ;;
    "check ") opts="--json --help" ;;
    "id list") opts="--long --dload --json --help" ;;
    "dload list") opts="--long --json --help" ;;
    "id show" | "dload show") opts="--json --help" ;;
    "id create") opts="--log --passwords-from --inventory --before --dload --after --replace $writing" ;;
    "id set") opts="--log --passwords-from --inventory --add-dload --remove-dload --before --no-before --after --no-after --force $writing" ;;
    "id copy") opts="--passwords-from --replace --force $writing" ;;
    "id rename") opts="--replace --force $writing" ;;
    "id delete") opts="--dry-run --json --help" ;;
    "id export") opts="--json --help" ;;
    "id import") opts="--replace --force --dry-run --diff --show-passwords --json --help"
      [[ $cur != -* ]] && { _filedir; return; } ;;
    "dload refresh") opts="--all $writing" ;;
  esac
  if [[ $cur != -* ]]; then
    local names=""
    case "$group $command" in
      "id show" | "id set" | "id export" | "id delete") names=id ;;
      # The ID there is; the new one is the administrator's to name.
      "id copy" | "id rename") ((positionals == 0)) && names=id || return ;;
      "dload show" | "dload refresh") names=dload ;;
    esac
    if [[ -n $names ]]; then
      COMPREPLY=($(compgen -W "$("${words[0]}" "${home[@]}" $names list 2>/dev/null)" -- "${cur^^}"))
      return
    fi
  fi
  COMPREPLY=($(compgen -W "$opts" -- "$cur"))
}
complete -F _zemctl zemctl
