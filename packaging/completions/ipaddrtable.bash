# Completion of both programs' options, for bash; installed under each
# program's name, which is where bash-completion looks.
_ipaddrtable_options() {
  local options="--help -h --version"
  if [ "${1##*/}" = ipaddrtable-cli ]; then options="--json --watch $options"; fi
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "${COMP_WORDS[COMP_CWORD]}")
}
complete -F _ipaddrtable_options ipaddrtable ipaddrtable-cli
