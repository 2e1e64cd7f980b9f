# Shared by the end-to-end scripts that look at a real window under Xvfb (sourced).

# Waits until the window shows a painted picture, so that it takes the clicks that follow: two
# screenshots in a row with the same pixels, more than one colour among them (at most about 30 s).
wait_painted() {
  local window=$1 last= seen
  for _ in $(seq 300); do
    # The number of colours and the pixels' signature, whatever else the file holds.
    seen=$(import -window "$window" png:- 2>/dev/null | convert png:- -format '%k %#' info: 2>/dev/null) || seen=
    if [ -n "$seen" ] && [ "$seen" = "$last" ] && [ "${seen%% *}" -gt 1 ]; then
      return 0
    fi
    last=$seen
    sleep 0.1
  done
  return 1
}
