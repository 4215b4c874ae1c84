// Glossy saturated plastic for the rings. A ring is a chain of spheres; each sphere is shaded with
// the surface normal of the smooth ring it belongs to, so the chain reads as one tube: the normal
// at a point runs from the nearest point of the ring's centre line. "_RingCentre" and "_RingAxis"
// give the ring's centre and axis in the sphere's own space (unset: plain sphere shading). Each
// sphere has its own colour, centre and axis, taken per instance: the spheres of every ring are
// drawn together.
// Light: wrapped diffuse from the scene's light, a sharp highlight from the upper left (towards
// the camera, which looks along +z), a broad sheen and a soft rim that separates a ring from the
// water.
#pragma per_instance _Color _RingCentre _RingAxis
// A sphere at an even scale comes as the engine's impostor quad: the vertex stage spreads its
// corners over the sphere's outline and the fragment stage cuts the sphere out, so a ring's 30
// spheres are 60 triangles however large they are drawn. Where spheres overlap each pixel keeps
// the nearer one, as with their meshes: each writes the depth of its own surface.
#pragma sphere_impostor
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in mat4 _InstanceMatrix;
in vec4 _Color;
in vec4 _RingCentre;
in vec4 _RingAxis;
uniform mat4 _MatrixVP;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
// A mesh's vertex and normal from the sphere's centre, in world space; for an impostor, its
// pixel's view ray there (from a point on the camera's side of the sphere, and along it).
out vec3 vFromSphere;
out vec3 vNormal;
out vec4 vColor;
flat out vec4 vRingCentre;
flat out vec3 vRingAxis;
// An impostor's sphere: centre in world space and radius (0 when a mesh is drawn).
flat out vec4 vSphere;

// The corner `position.xy` (each +-1) of a square that covers the sphere's outline on screen.
// In perspective the square stands across the line from the eye through the centre, as large
// as the cone of rays that touch the sphere is there; an eye inside the sphere sees none of its
// outside, and the square shrinks to a point.
void PlaceImpostorCorner(vec3 centre, float radius) {
    // A hair larger: the outline touches the square's sides.
    const float kMargin = 1.01;
    // The view's turn is a rotation (and a mirror): its rows are the camera's axes in the world.
    mat3 turn = transpose(mat3(_MatrixV));
    vec3 corner;
    if (_MatrixP[3][3] == 0.0) {
        vec3 eye = -(turn * _MatrixV[3].xyz);
        vec3 toCentre = centre - eye;
        float distance = length(toCentre);
        vec3 axis = toCentre / max(distance, 1e-20);
        vec3 side = normalize(cross(axis, abs(dot(axis, turn[1])) < 0.9 ? turn[1] : turn[0]));
        vec3 up = cross(side, axis);
        float reach = distance > radius * 1.0001
                          ? kMargin * distance * radius / sqrt(distance * distance - radius * radius)
                          : 0.0;
        corner = centre + (position.x * side + position.y * up) * reach;
        vFromSphere = eye - centre;
        vNormal = corner - eye;
    } else {
        vec3 towardsCamera = turn[2];
        vec3 offset = (position.x * turn[0] + position.y * turn[1]) * (kMargin * radius);
        corner = centre + offset;
        vFromSphere = offset + towardsCamera * (2.0 * radius);
        vNormal = -towardsCamera;
    }
    vSphere = vec4(centre, radius);
    gl_Position = _MatrixVP * vec4(corner, 1.0);
}

void main() {
    // What the pixels need is turned into world space here: they are handed 21 numbers rather
    // than the 31 that the sphere's own space and its turn would take, and the software
    // renderer keeps every one of them for each triangle.
    mat3 toWorld = mat3(_InstanceMatrix);
    vColor = _Color * color;
    bool onRing = length(_RingCentre.xyz) >= 1e-4 && dot(_RingAxis.xyz, _RingAxis.xyz) >= 1e-8;
    vRingCentre = vec4(toWorld * _RingCentre.xyz, onRing ? 1.0 : 0.0);
    vRingAxis = onRing ? normalize(toWorld * _RingAxis.xyz) : vec3(0.0);
    if (normal == vec3(0.0)) {
        PlaceImpostorCorner(_InstanceMatrix[3].xyz, 0.5 * length(toWorld[0]));
        return;
    }
    vFromSphere = toWorld * position;
    vNormal = toWorld * normal;
    vSphere = vec4(0.0);
    gl_Position = _MatrixVP * (_InstanceMatrix * vec4(position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec3 vFromSphere;
in vec3 vNormal;
in vec4 vColor;
flat in vec4 vRingCentre;
flat in vec3 vRingAxis;
flat in vec4 vSphere;
out vec4 fragColor;
uniform mat4 _MatrixVP;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
uniform vec4 _ViewDir;
uniform float _Glossiness;
uniform float _RimStrength;

// Where the pixel's view ray first meets the impostor's sphere, from the centre in world space;
// its depth becomes the pixel's. A ray that misses the sphere, or meets it nearer than the near
// plane (a mesh cut there shows no inner side either), leaves the pixel as it was.
vec3 ImpostorSurface() {
    vec3 along = normalize(vNormal);
    // Measured from the point of the ray nearest the centre: no large numbers cancel.
    vec3 closest = vFromSphere - dot(vFromSphere, along) * along;
    float inside = vSphere.w * vSphere.w - dot(closest, closest);
    if (inside < 0.0) {
        discard;
    }
    vec3 surface = closest - sqrt(inside) * along;
    vec4 clip = _MatrixVP * vec4(vSphere.xyz + surface, 1.0);
    float depth = clip.z / clip.w;
    if (depth < -1.0) {
        discard;
    }
    gl_FragDepth = 0.5 * (gl_DepthRange.diff * depth + gl_DepthRange.near + gl_DepthRange.far);
    return surface;
}

// The ring's normal at a point of the sphere, measured from the sphere's centre in world space;
// `sphereNormal` where the sphere is not part of a ring.
vec3 RingNormal(vec3 fromSphere, vec3 sphereNormal) {
    if (vRingCentre.w == 0.0) {
        return sphereNormal;
    }
    vec3 centre = vRingCentre.xyz;
    vec3 fromCentre = fromSphere - centre;
    vec3 inPlane = fromCentre - dot(fromCentre, vRingAxis) * vRingAxis;
    if (dot(inPlane, inPlane) < 1e-10) {
        return sphereNormal;
    }
    vec3 onCentreLine = centre + length(centre) * normalize(inPlane);
    return fromSphere - onCentreLine;
}

void main() {
    vec3 fromSphere = vFromSphere;
    vec3 sphereNormal = vNormal;
    if (vSphere.w > 0.0) {
        fromSphere = ImpostorSurface();
        sphereNormal = fromSphere;
    } else {
        gl_FragDepth = gl_FragCoord.z;
    }
    vec3 n = normalize(RingNormal(fromSphere, sphereNormal));
    vec4 base = vColor;
    vec3 v = normalize(_ViewDir.xyz);
    vec3 l = normalize(_LightDir.xyz);
    float wrapped = max((dot(n, l) + 0.35) / 1.35, 0.0);
    vec3 key = normalize(vec3(-0.55, 0.65, -0.5));
    float shininess = mix(16.0, 160.0, _Glossiness);
    float sparkle = pow(max(dot(n, normalize(key + v)), 0.0), shininess) * _Glossiness;
    float sheen = pow(max(dot(n, normalize(l + v)), 0.0), shininess * 0.25) * 0.2;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * _RimStrength;
    vec3 lit = base.rgb * (_Ambient.rgb + wrapped * _LightColor.rgb * 0.8)
             + vec3(sparkle * 1.2 + sheen + rim);
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
#endif
