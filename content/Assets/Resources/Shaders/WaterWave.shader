// A ripple ring over the camera's picture. The ring starts at _startPos (fractions of the picture
// from its lower left corner) and sits _curWaveDis away from it. Inside the ring the picture is
// pushed along the ring's radius by a travelling sine:
//   _distanceFactor  ripples per unit of distance (how tightly the crests follow each other)
//   _timeFactor      how fast the crests run through the ring (negative: outwards)
//   _totalFactor     strength of the push
//   _waveWidth       thickness of the ring, in the same units as _curWaveDis
// Distances are measured in picture heights, so the ring stays round on any screen shape.
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;
layout(location = 4) in mat4 _InstanceMatrix;
uniform mat4 _MatrixVP;
out vec2 vUv;
void main() {
    vUv = uv;
    gl_Position = _MatrixVP * _InstanceMatrix * vec4(position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Time;
uniform vec4 _ScreenParams;
uniform vec4 _startPos;
uniform float _distanceFactor;
uniform float _timeFactor;
uniform float _totalFactor;
uniform float _waveWidth;
uniform float _curWaveDis;

// The push shrinks as the ring grows, so a wave dies out near the screen's edges.
const float kStrength = 0.02;

void main() {
    float aspect = _ScreenParams.x / max(_ScreenParams.y, 1.0);
    vec2 toPixel = vUv - _startPos.xy;
    toPixel.x *= aspect;
    float dist = length(toPixel);
    vec2 direction = dist > 1e-5 ? toPixel / dist : vec2(0.0);

    float fromRing = abs(dist - _curWaveDis);
    float inRing = clamp(1.0 - fromRing / max(_waveWidth, 1e-4), 0.0, 1.0);
    float fade = clamp(1.0 - _curWaveDis, 0.0, 1.0);
    float ripple = sin(dist * _distanceFactor + _Time.y * _timeFactor);
    vec2 offset = direction * ripple * _totalFactor * kStrength * inRing * fade;
    offset.x /= aspect;

    fragColor = vec4(texture(_MainTex, vUv + offset).rgb, 1.0);
}
#endif
