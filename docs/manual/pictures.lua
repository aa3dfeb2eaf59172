-- Leaves out a picture whose file is not there yet (the screenshots are made by
-- scripts/screenshots), naming it on stderr, so that the manual is still made without it.
local function exists(path)
  for _, folder in ipairs(PANDOC_STATE.resource_path) do
    local file = io.open(folder .. "/" .. path, "rb")
    if file then
      file:close()
      return true
    end
  end
  return false
end

function Image(image)
  if exists(image.src) then
    return nil
  end
  io.stderr:write("manual: picture " .. image.src .. " is missing; left out\n")
  return {}
end
